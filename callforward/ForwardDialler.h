#pragma once

#include <QString>

// What the forward batch and the request handler need of the adaptor: a forward and a
// cancel, each sent the configured number of times, answering the result code of the last
// attempt (AdaptorResult). Tests of the passes put a recorder in the adaptor's place.
class ForwardDialler
{
public:
    virtual ~ForwardDialler() = default;

    // Forwards `extension` to `destination`, keying `password` after the forward code.
    virtual int forward(const QString &password, const QString &extension, const QString &destination) = 0;
    // Cancels the forwarding of `extension`.
    virtual int cancel(const QString &password, const QString &extension) = 0;
};
