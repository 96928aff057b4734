#pragma once

#include <QString>

// The password of a reservation is a secret that is only ever tested for presence: no
// program shows, dials or compares it. So it is kept as a salted hash, never as typed.

// "sha256$<salt hex>$<digest hex>" of the typed text; empty text stays empty.
QString HashReservationPassword(const QString &clearText);
// True when `stored` has the form HashReservationPassword() writes.
bool IsReservationPasswordHash(const QString &stored);
