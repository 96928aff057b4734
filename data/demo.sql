-- Demo site: a small office with three areas, twelve shared rooms and pieces of equipment
-- (numbers below 256) and twenty desks and offices (257 and up), twenty people, and
-- reservations around today: some past, some running now, some to come.
-- Loaded into a fresh DKR.MDB by scripts/make-demo.sh (dkschema --load).
-- Dates are counted from the moment of the load, the one row of the table LoadTime that the
-- loader makes (the local clock, or dkschema's --now), so the demo always looks current.
-- The README's first bookings find their rooms free whatever the hour: Beacon and Pier,
-- two of the North Wing's meeting rooms, hold no reservation, so that dkmain's new
-- reservation for the whole of today (for a person of the North Wing: its quick search is
-- Meeting in North Wing) and the kiosk's booking for Grace Adams from now to midnight each
-- find one, in either order.
-- Money is in ten-thousandths: 250000 is 25.00.

-- Reference lists

INSERT INTO Area (Name) VALUES ('North Wing'), ('South Wing'), ('Annex');

INSERT INTO EventType (Name) VALUES
    ('Meeting'), ('Training'), ('Interview'), ('Video Conference'), ('Hoteling');

INSERT INTO Organization (Name, Billable, BillingCode, LastName, FirstName, Phone, "Extension", Address1, Address2) VALUES
    ('Finance', 'Yes', 'FIN-100', 'Adams', 'Grace', '555-0100', '4101', '1 Harbor Plaza', 'Floor 2'),
    ('Engineering', 'No', 'ENG-200', 'Baker', 'Tom', '555-0200', '4102', '1 Harbor Plaza', 'Floor 1'),
    ('Sales', 'Yes', 'SAL-300', 'Garcia', 'Luis', '555-0300', '4107', '1 Harbor Plaza', 'Floor 1'),
    ('Human Resources', 'No', 'HR-400', 'Fischer', 'Anna', '555-0400', '4106', '1 Harbor Plaza', 'Annex'),
    ('Legal', 'Yes', 'LEG-500', 'Larsen', 'Ingrid', '555-0500', '4112', '1 Harbor Plaza', 'Floor 2');

INSERT INTO Storage (StorageID) VALUES ('Cabinet N1'), ('Cabinet S1'), ('Archive Room');

INSERT INTO NoteCategory (Name) VALUES ('Catering'), ('AV'), ('Facilities'), ('General');

INSERT INTO StandardNotes (Name, NoteCategory, "Note", Cost) VALUES
    ('Coffee Service', 'Catering', 'Coffee, tea and water for all attendees', 250000),
    ('Lunch', 'Catering', 'Boxed lunches, one per attendee', 1500000),
    ('Projector', 'AV', 'Projector and screen set up before the start', 0),
    ('Video Link', 'AV', 'Video line opened 15 minutes before the start', 500000),
    ('Whiteboard', 'Facilities', NULL, NULL);

-- The switch gateway of the North Wing desks. pbxlink leaves its requests in the gateway's
-- folder GW1 inside the data directory (scripts/make-demo.sh makes it); the path is taken
-- from the database's folder as the load names it (LoadFolder), so the demo works wherever it
-- is made. Types and classes are values of the gateway editor's lists; the customer number
-- and the site are numbers.
INSERT INTO PbxGateway (InterfaceID, InterfaceDirectory, InterfaceType, BuildingArea, UserNumber, InClass, OutClass, SiteID)
SELECT 'GW1', Folder || '/GW1', 'Nortel M1', 'North Wing', '1000', 'UNR', 'TLD', '1'
FROM temp.LoadFolder;

INSERT INTO PrintAttributes (Caption, PrintAttributes) VALUES ('Total', 1), ('Catering', 2), ('Cancelled', 8);

-- Locations: shared rooms and equipment below 256, desks and offices from 257 on.
-- Opening hours are minutes after midnight: the training lab opens 7:00 to 19:00 on weekdays.

INSERT INTO Asset (AssetID, Name, Description, MaxOccupancy, Location, DefaultExtension, StationType, PbxGateway,
                   CostBase, CostHour, CostDay, CostUnit, LocationLvl, LocationX, LocationY, SortOrder) VALUES
    (1, 'Board Room', 'Board room with video wall, seats 16', 16, 1, '4001', 'Conference', 'GW1', 500000, 500000, 3000000, 60, 2, 120, 200, 1),
    (2, 'Harbor', 'Meeting room facing the harbor, seats 8', 8, 1, '4002', 'Conference', 'GW1', 0, 250000, 1500000, 30, 2, 300, 200, 2),
    (3, 'Summit', 'Meeting room, seats 10', 10, 1, '4003', 'Conference', NULL, 0, 250000, 1500000, 30, 1, 700, 220, 3),
    (4, 'Lakeview', 'Small meeting room, seats 6', 6, 1, '4004', 'Conference', NULL, 0, 150000, 900000, 30, 1, 820, 220, 4),
    (5, 'Training Lab', 'Twenty workstations and a trainer desk', 20, 1, '4005', 'Conference', NULL, 1000000, 400000, 2500000, 60, 1, 400, 800, 5),
    (6, 'Huddle East', 'East part of the Annex Hall, seats 4', 4, 1, NULL, NULL, NULL, 0, 100000, 600000, 30, 1, 650, 850, 6),
    (7, 'Huddle West', 'West part of the Annex Hall, seats 4', 4, 1, NULL, NULL, NULL, 0, 100000, 600000, 30, 1, 550, 850, 7),
    (8, 'Annex Hall', 'The whole hall: both huddle rooms opened into one, seats 40', 40, 1, '4008', 'Conference', NULL, 1500000, 750000, 4500000, 60, 1, 600, 850, 8),
    (9, 'Projector Cart', 'Portable projector with screen', 0, 0, NULL, NULL, NULL, 0, 50000, 300000, 60, 0, 0, 0, 9),
    (10, 'Video Kit', 'Camera, microphone and speaker for video calls', 0, 0, NULL, NULL, NULL, 0, 100000, 600000, 60, 0, 0, 0, 10),
    (11, 'Beacon', 'Meeting room at the end of the North Wing, seats 6', 6, 1, '4011', 'Conference', NULL, 0, 150000, 900000, 30, 2, 480, 200, 11),
    (12, 'Pier', 'Small meeting room by the stairs, seats 4', 4, 1, '4012', 'Conference', NULL, 0, 100000, 600000, 30, 2, 620, 200, 12),
    (257, 'Desk N-01', 'North Wing desk by the window', 1, 1, '4101', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 100, 100, 257),
    (258, 'Desk N-02', 'North Wing desk by the window', 1, 1, '4102', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 150, 100, 258),
    (259, 'Desk N-03', 'North Wing desk', 1, 1, '4103', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 200, 100, 259),
    (260, 'Desk N-04', 'North Wing desk', 1, 1, '4104', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 250, 100, 260),
    (261, 'Desk N-05', 'North Wing desk', 1, 1, '4105', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 100, 160, 261),
    (262, 'Desk N-06', 'North Wing desk', 1, 1, '4106', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 150, 160, 262),
    (263, 'Desk N-07', 'North Wing desk', 1, 1, '4107', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 200, 160, 263),
    (264, 'Desk N-08', 'North Wing desk', 1, 1, '4108', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 250, 160, 264),
    (265, 'Desk N-09', 'North Wing standing desk', 1, 1, '4109', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 100, 220, 265),
    (266, 'Desk N-10', 'North Wing standing desk', 1, 1, '4110', 'Digital', 'GW1', 0, 0, 150000, 0, 1, 150, 220, 266),
    (267, 'Desk S-01', 'South Wing desk', 1, 1, '4201', 'Analog', NULL, 0, 0, 120000, 0, 1, 700, 500, 267),
    (268, 'Desk S-02', 'South Wing desk', 1, 1, '4202', 'Analog', NULL, 0, 0, 120000, 0, 1, 750, 500, 268),
    (269, 'Desk S-03', 'South Wing desk', 1, 1, '4203', 'Analog', NULL, 0, 0, 120000, 0, 1, 800, 500, 269),
    (270, 'Desk S-04', 'South Wing desk in the quiet zone', 1, 1, '4204', 'Analog', NULL, 0, 0, 120000, 0, 1, 700, 560, 270),
    (271, 'Desk S-05', 'South Wing desk in the quiet zone', 1, 1, '4205', 'Analog', NULL, 0, 0, 120000, 0, 1, 750, 560, 271),
    (272, 'Desk S-06', 'South Wing desk in the quiet zone', 1, 1, '4206', 'Analog', NULL, 0, 0, 120000, 0, 1, 800, 560, 272),
    (273, 'Office A-1', 'Annex office with a door', 2, 1, '4301', 'Digital', NULL, 0, 0, 300000, 0, 1, 300, 900, 273),
    (274, 'Office A-2', 'Annex office with a door', 2, 1, '4302', 'Digital', NULL, 0, 0, 300000, 0, 1, 350, 900, 274),
    (275, 'Office A-3', 'Annex office', 1, 1, '4303', 'Digital', NULL, 0, 0, 250000, 0, 1, 400, 900, 275),
    (276, 'Office A-4', 'Annex office', 1, 1, '4304', 'Digital', NULL, 0, 0, 250000, 0, 1, 450, 900, 276);

UPDATE Asset SET LimitHours = 1,
    MondayOpen = 420, MondayClose = 1140, TuesdayOpen = 420, TuesdayClose = 1140,
    WednesdayOpen = 420, WednesdayClose = 1140, ThursdayOpen = 420, ThursdayClose = 1140,
    FridayOpen = 420, FridayClose = 1140
WHERE AssetID = 5;

-- Office A-1 is kept for the legal team.
UPDATE Asset SET LimitPerson = 1 WHERE AssetID = 273;

INSERT INTO "Asset/Area" (AssetID, AreaName) VALUES
    (1, 'North Wing'), (2, 'North Wing'), (3, 'South Wing'), (4, 'South Wing'), (5, 'Annex'),
    (6, 'Annex'), (7, 'Annex'), (8, 'Annex'), (9, 'North Wing'), (9, 'South Wing'), (10, 'North Wing'),
    (11, 'North Wing'), (12, 'North Wing'),
    (257, 'North Wing'), (258, 'North Wing'), (259, 'North Wing'), (260, 'North Wing'), (261, 'North Wing'),
    (262, 'North Wing'), (263, 'North Wing'), (264, 'North Wing'), (265, 'North Wing'), (266, 'North Wing'),
    (267, 'South Wing'), (268, 'South Wing'), (269, 'South Wing'), (270, 'South Wing'), (271, 'South Wing'),
    (272, 'South Wing'), (273, 'Annex'), (274, 'Annex'), (275, 'Annex'), (276, 'Annex');

INSERT INTO "Asset/Event" (AssetID, EventType) VALUES
    (1, 'Meeting'), (1, 'Video Conference'), (2, 'Meeting'), (2, 'Interview'), (2, 'Video Conference'),
    (3, 'Meeting'), (3, 'Training'), (4, 'Meeting'), (4, 'Interview'), (5, 'Training'),
    (6, 'Meeting'), (6, 'Interview'), (7, 'Meeting'), (7, 'Interview'), (8, 'Meeting'), (8, 'Training'),
    (9, 'Meeting'), (9, 'Training'), (10, 'Meeting'), (10, 'Video Conference'),
    (11, 'Meeting'), (11, 'Interview'), (12, 'Meeting'),
    (257, 'Hoteling'), (258, 'Hoteling'), (259, 'Hoteling'), (260, 'Hoteling'), (261, 'Hoteling'),
    (262, 'Hoteling'), (263, 'Hoteling'), (264, 'Hoteling'), (265, 'Hoteling'), (266, 'Hoteling'),
    (267, 'Hoteling'), (268, 'Hoteling'), (269, 'Hoteling'), (270, 'Hoteling'), (271, 'Hoteling'),
    (272, 'Hoteling'), (273, 'Hoteling'), (274, 'Hoteling'), (275, 'Hoteling'), (276, 'Hoteling'),
    (274, 'Interview');

INSERT INTO "Asset/Organization" (AssetID, Orgainzation) VALUES (1, 'Finance'), (1, 'Engineering'), (273, 'Legal');

INSERT INTO "Asset/Person" (AssetID, LastName, FirstName) VALUES (273, 'Patel', 'Ravi'), (273, 'Larsen', 'Ingrid');

INSERT INTO "Asset/StandardNote" (AssetID, StandardNote) VALUES
    (1, 'Coffee Service'), (1, 'Video Link'), (5, 'Projector'), (8, 'Lunch'), (8, 'Projector');

INSERT INTO "EventType/StandardNote" (EventType, StandardNote) VALUES
    ('Meeting', 'Coffee Service'), ('Meeting', 'Whiteboard'), ('Training', 'Projector'), ('Training', 'Lunch'),
    ('Video Conference', 'Video Link');

-- Reserving the Annex Hall blocks both huddle rooms for the same period.
INSERT INTO AssetLink (AssetID, LinkID) VALUES (8, 6), (8, 7);

-- Added by themselves to every new reservation of that room and event type.
INSERT INTO AutoNotes (AssetID, EventType, StandardNote) VALUES
    (1, 'Meeting', 'Coffee Service'), (1, 'Video Conference', 'Video Link'), (5, 'Training', 'Projector'),
    (8, 'Training', 'Projector');

-- People

INSERT INTO Person (LastName, FirstName, Phone, "Extension", Organization, EventType, Area, Area2, "e-Mail", ID,
                    Asset, Storage, StorageLvl, StorageX, StorageY, SearchProfile, Address1, SiteID) VALUES
    ('Adams', 'Grace', '555-0101', '4101', 'Finance', 'Meeting', 'North Wing', NULL, 'grace.adams@example.com', 1001, 0, 'Cabinet N1', 1, 120, 80, NULL, '1 Harbor Plaza', '1'),
    ('Baker', 'Tom', '555-0102', '4102', 'Engineering', 'Meeting', 'North Wing', 'South Wing', 'tom.baker@example.com', 1002, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Chen', 'Li', '555-0103', '4103', 'Engineering', 'Hoteling', 'North Wing', NULL, 'li.chen@example.com', 1003, 0, NULL, 0, 0, 0, 'Quiet Desks', '1 Harbor Plaza', '1'),
    ('Diaz', 'Maria', '555-0104', '4104', 'Sales', 'Hoteling', 'South Wing', NULL, 'maria.diaz@example.com', 1004, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Evans', 'Paul', '555-0105', '4105', 'Finance', 'Training', 'Annex', NULL, 'paul.evans@example.com', 1005, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Fischer', 'Anna', '555-0106', '4106', 'Human Resources', 'Training', 'Annex', NULL, 'anna.fischer@example.com', 1006, 0, 'Archive Room', 1, 500, 950, NULL, '1 Harbor Plaza', '1'),
    ('Garcia', 'Luis', '555-0107', '4107', 'Sales', 'Meeting', 'South Wing', 'Annex', 'luis.garcia@example.com', 1007, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Hughes', 'Emma', '555-0108', '4108', 'Human Resources', 'Interview', 'North Wing', NULL, 'emma.hughes@example.com', 1008, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Ito', 'Kenji', '555-0109', '4109', 'Engineering', 'Meeting', 'South Wing', NULL, 'kenji.ito@example.com', 1009, 0, 'Cabinet S1', 1, 760, 470, NULL, '1 Harbor Plaza', '1'),
    ('Johnson', 'Sarah', '555-0110', '4110', 'Sales', 'Hoteling', 'South Wing', NULL, 'sarah.johnson@example.com', 1010, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Kowalski', 'Piotr', '555-0111', '4111', 'Engineering', 'Hoteling', 'North Wing', NULL, 'piotr.kowalski@example.com', 1011, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Larsen', 'Ingrid', '555-0112', '4112', 'Legal', 'Meeting', 'Annex', NULL, 'ingrid.larsen@example.com', 1012, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Moore', 'James', '555-0113', '4113', 'Finance', 'Hoteling', 'North Wing', NULL, 'james.moore@example.com', 1013, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Nguyen', 'Thi', '555-0114', '4114', 'Engineering', 'Hoteling', 'South Wing', NULL, 'thi.nguyen@example.com', 1014, 0, NULL, 0, 0, 0, 'Quiet Desks', '1 Harbor Plaza', '1'),
    ('O''Brien', 'Sean', '555-0115', '4115', 'Sales', 'Hoteling', 'South Wing', NULL, 'sean.obrien@example.com', 1015, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Patel', 'Ravi', '555-0116', '4301', 'Legal', 'Hoteling', 'Annex', NULL, 'ravi.patel@example.com', 1016, 273, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Quinn', 'Olivia', '555-0117', '4117', 'Finance', 'Hoteling', 'North Wing', NULL, 'olivia.quinn@example.com', 1017, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Rossi', 'Marco', '555-0118', '4118', 'Sales', 'Hoteling', 'South Wing', NULL, 'marco.rossi@example.com', 1018, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1'),
    ('Schmidt', 'Julia', '555-0119', '4119', 'Engineering', 'Hoteling', 'South Wing', 'Annex', 'julia.schmidt@example.com', 1019, 0, NULL, 0, 0, 0, 'Quiet Desks', '1 Harbor Plaza', '1'),
    ('Taylor', 'David', '555-0120', '4120', 'Human Resources', 'Meeting', 'Annex', NULL, 'david.taylor@example.com', 1020, 0, NULL, 0, 0, 0, NULL, '1 Harbor Plaza', '1');

UPDATE Person SET SecretaryLast = 'Quinn', SecretaryFirst = 'Olivia' WHERE LastName = 'Adams' AND FirstName = 'Grace';

-- No one has a soft key on the switch (0: none), so switch requests carry no "Software Key=".
UPDATE Person SET "Key" = '0';

INSERT INTO Phones (LastName, FirstName, Type, Number) VALUES
    ('Adams', 'Grace', 'Mobile', '555-0901'),
    ('Baker', 'Tom', 'Global DN', '4102'),
    ('Baker', 'Tom', 'Global Forward', '555-0902');

INSERT INTO ProfileNote (LastName, FirstName, NoteCategory, "Note", Cost) VALUES
    ('Kowalski', 'Piotr', 'Facilities', 'Needs a monitor arm at the desk', 0),
    ('Adams', 'Grace', 'Catering', 'Decaffeinated coffee, please', 0);

-- Search profiles: criteria tried in priority order. A criterion saved without an area is
-- stored with the area "." and is searched in an area of that name, so "Any Meeting Room"
-- names each of the site's areas in turn.
INSERT INTO SearchProfile (SearchProfile, Priority, AssetID, EventType, Area) VALUES
    ('Quiet Desks', 1, 270, 'Hoteling', 'South Wing'),
    ('Quiet Desks', 2, 0, 'Hoteling', 'South Wing'),
    ('Quiet Desks', 3, 0, 'Hoteling', 'Annex'),
    ('Any Meeting Room', 1, 0, 'Meeting', 'North Wing'),
    ('Any Meeting Room', 2, 0, 'Meeting', 'South Wing'),
    ('Any Meeting Room', 3, 0, 'Meeting', 'Annex'),
    ('North Desks', 1, 0, 'Hoteling', 'North Wing'),
    ('North Desks', 2, 0, 'Hoteling', 'South Wing'),
    ('Training Rooms', 1, 5, 'Training', 'Annex'),
    ('Training Rooms', 2, 0, 'Training', 'South Wing');

-- Reservations. IDs are given so that notes, attendees and linked rows can name them.

INSERT INTO Reservation (ID, Asset, Start, "End", Name, Organization, LastName, FirstName, EventType, Area,
                         Link, Attendees, Locked, Private, Permanent, BillHours, BillDays, SLockStart, SLockEnd, Code1) VALUES
    -- The budget review of yesterday in the board room, done and checked out.
    (1, 1, datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+11 hours'),
        'Budget Review', 'Finance', 'Adams', 'Grace', 'Meeting', 'North Wing', 0, 8, 0, 0, 0, 2, 0, 1, 1, 'FY-Q3'),
    -- The orientation of last week in the training lab.
    (2, 5, datetime((SELECT Now FROM LoadTime), 'start of day', '-7 days', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '-7 days', '+16 hours'),
        'New Hire Orientation', 'Human Resources', 'Fischer', 'Anna', 'Training', 'Annex', 0, 15, 0, 0, 0, 7, 0, 1, 1, NULL),
    -- Running now: the planning meeting with one occupant row of its own. It takes today and
    -- tomorrow whole, so it runs whatever the hour the demo is made or used (the check-in
    -- sample call checks in to it).
    (3, 1, datetime((SELECT Now FROM LoadTime), 'start of day'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days'),
        'Quarterly Planning', 'Engineering', 'Baker', 'Tom', 'Meeting', 'North Wing', 0, 10, 0, 0, 0, 0, 2, 1, 0, NULL),
    (4, 1, datetime((SELECT Now FROM LoadTime), 'start of day'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days'),
        'Attend Quarterly Planning', 'Engineering', 'Chen', 'Li', 'Meeting', 'North Wing', 3, 0, 0, 0, 0, 0, 0, 0, 0, NULL),
    -- This afternoon: a private interview.
    (5, 2, datetime((SELECT Now FROM LoadTime), 'start of day', '+14 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+15 hours'),
        'Candidate Interview', 'Human Resources', 'Hughes', 'Emma', 'Interview', 'North Wing', 0, 3, 0, 1, 0, 1, 0, 0, 0, NULL),
    -- Tomorrow: the whole Annex Hall, with its two huddle rooms blocked.
    (6, 8, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+13 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+17 hours'),
        'Sales Kickoff', 'Sales', 'Garcia', 'Luis', 'Training', 'Annex', 0, 35, 0, 0, 0, 4, 0, 0, 0, 'KICK'),
    (7, 6, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+13 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+17 hours'),
        'Sales Kickoff', 'Sales', 'Garcia', 'Luis', 'UNAVAILABLE', 'Annex', 6, 0, 0, 0, 0, 0, 0, 0, 0, NULL),
    (8, 7, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+13 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+17 hours'),
        'Sales Kickoff', 'Sales', 'Garcia', 'Luis', 'UNAVAILABLE', 'Annex', 6, 0, 0, 0, 0, 0, 0, 0, 0, NULL),
    -- Next week: a locked design review.
    (9, 3, datetime((SELECT Now FROM LoadTime), 'start of day', '+7 days', '+10 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+7 days', '+12 hours'),
        'Design Review', 'Engineering', 'Ito', 'Kenji', 'Meeting', 'South Wing', 0, 6, 1, 0, 0, 2, 0, 0, 0, NULL),
    (10, 4, datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days', '+10 hours'),
        'Contract Review', 'Legal', 'Larsen', 'Ingrid', 'Meeting', 'South Wing', 0, 4, 0, 0, 0, 1, 0, 0, 0, NULL),
    -- Desks taken since the last hour, whatever the time the demo is made; one person has
    -- checked in. A desk reservation carries its person's name: pbxlink forwards their
    -- telephones to the desks at its first pass.
    (11, 257, strftime('%Y-%m-%d %H:00:00', (SELECT Now FROM LoadTime), '-1 hour'),
        strftime('%Y-%m-%d %H:00:00', (SELECT Now FROM LoadTime), '+8 hours'),
        'Kowalski, Piotr', 'Engineering', 'Kowalski', 'Piotr', 'Hoteling', 'North Wing', 0, 1, 0, 0, 0, 0, 1, 1, 0, NULL),
    (12, 258, strftime('%Y-%m-%d %H:00:00', (SELECT Now FROM LoadTime), '-1 hour'),
        strftime('%Y-%m-%d %H:00:00', (SELECT Now FROM LoadTime), '+8 hours'),
        'Moore, James', 'Finance', 'Moore', 'James', 'Hoteling', 'North Wing', 0, 1, 0, 0, 0, 0, 1, 0, 0, NULL),
    (13, 267, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+17 hours'),
        'Hoteling', 'Engineering', 'Nguyen', 'Thi', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 0, 1, 0, 0, NULL),
    -- An office held for a long time: the extension dialog moves its end.
    (14, 273, datetime((SELECT Now FROM LoadTime), 'start of day', '-30 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of year', '+1 year', '+17 hours'),
        'Office', 'Legal', 'Patel', 'Ravi', 'Hoteling', 'Annex', 0, 1, 0, 0, 1, 0, 0, 1, 0, NULL),
    -- Yesterday's desk: it has ended, so pbxlink's first pass writes its check-out.
    (15, 259, datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+17 hours'),
        'Quinn, Olivia', 'Finance', 'Quinn', 'Olivia', 'Hoteling', 'North Wing', 0, 1, 0, 0, 0, 0, 1, 1, 1, NULL),
    -- Equipment goes with the planning meeting.
    (16, 10, datetime((SELECT Now FROM LoadTime), 'start of day'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days'),
        'Quarterly Planning', 'Engineering', 'Baker', 'Tom', 'Meeting', 'North Wing', 0, 0, 0, 0, 0, 0, 2, 0, 0, NULL),
    (17, 5, datetime((SELECT Now FROM LoadTime), 'start of day', '+3 days', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+3 days', '+16 hours'),
        'Spreadsheet Workshop', 'Finance', 'Evans', 'Paul', 'Training', 'Annex', 0, 18, 0, 0, 0, 7, 0, 0, 0, NULL),
    (18, 268, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+5 days', '+17 hours'),
        'Visiting Sales Team', 'Sales', 'Rossi', 'Marco', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 0, 5, 0, 0, NULL),
    (19, 2, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+10 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+11 hours'),
        'Customer Call', 'Sales', 'O''Brien', 'Sean', 'Video Conference', 'North Wing', 0, 4, 0, 0, 0, 1, 0, 0, 0, NULL);

-- The coming four weeks, so the site is booked wherever one looks: every weekday a stand-up
-- in Harbor and desks taken in both wings, a weekly meeting in the Board Room, training in
-- Summit, interviews in Lakeview and a team day in the Annex Hall with its huddle rooms
-- blocked. Office A-2 and Desk N-09 are held permanently. Days are counted from today at
-- load time, weekends left out.
WITH RECURSIVE days(d) AS (SELECT 2 UNION ALL SELECT d + 1 FROM days WHERE d < 28),
weekdays(d, day, weekday) AS (
    SELECT d, date((SELECT Now FROM LoadTime), 'start of day', '+' || d || ' days'),
           CAST(strftime('%w', (SELECT Now FROM LoadTime), 'start of day', '+' || d || ' days') AS INTEGER)
    FROM days),
plan(asset, fromHour, toHour, weekday, minDay, name, organization, lastName, firstName, eventType, area, attendees,
     billHours, billDays) AS (VALUES
    (2, 8, 9, NULL, 2, 'Daily Stand-up', 'Engineering', 'Baker', 'Tom', 'Meeting', 'North Wing', 6, 1, 0),
    (1, 14, 16, 1, 2, 'Leadership Meeting', 'Finance', 'Adams', 'Grace', 'Meeting', 'North Wing', 10, 2, 0),
    (3, 13, 17, 2, 2, 'Product Training', 'Engineering', 'Ito', 'Kenji', 'Training', 'South Wing', 8, 4, 0),
    (4, 11, 12, 4, 3, 'Candidate Interview', 'Human Resources', 'Hughes', 'Emma', 'Interview', 'South Wing', 3, 1, 0),
    (5, 9, 12, 5, 4, 'Excel Clinic', 'Finance', 'Evans', 'Paul', 'Training', 'Annex', 12, 3, 0),
    (8, 10, 12, 3, 2, 'Team Day', 'Human Resources', 'Taylor', 'David', 'Meeting', 'Annex', 30, 2, 0),
    (259, 8, 17, NULL, 2, 'Chen, Li', 'Engineering', 'Chen', 'Li', 'Hoteling', 'North Wing', 1, 0, 1),
    (260, 8, 17, NULL, 2, 'Kowalski, Piotr', 'Engineering', 'Kowalski', 'Piotr', 'Hoteling', 'North Wing', 1, 0, 1),
    (261, 8, 17, 1, 2, 'Moore, James', 'Finance', 'Moore', 'James', 'Hoteling', 'North Wing', 1, 0, 1),
    (261, 8, 17, 3, 2, 'Quinn, Olivia', 'Finance', 'Quinn', 'Olivia', 'Hoteling', 'North Wing', 1, 0, 1),
    (262, 8, 17, 2, 2, 'Johnson, Sarah', 'Sales', 'Johnson', 'Sarah', 'Hoteling', 'North Wing', 1, 0, 1),
    (263, 9, 13, 4, 2, 'O''Brien, Sean', 'Sales', 'O''Brien', 'Sean', 'Hoteling', 'North Wing', 1, 0, 1),
    (269, 8, 17, NULL, 2, 'Nguyen, Thi', 'Engineering', 'Nguyen', 'Thi', 'Hoteling', 'South Wing', 1, 0, 1),
    (270, 8, 17, 5, 2, 'Schmidt, Julia', 'Engineering', 'Schmidt', 'Julia', 'Hoteling', 'South Wing', 1, 0, 1),
    (271, 8, 17, 2, 2, 'Rossi, Marco', 'Sales', 'Rossi', 'Marco', 'Hoteling', 'South Wing', 1, 0, 1))
INSERT INTO Reservation (Asset, Start, "End", Name, Organization, LastName, FirstName, EventType, Area, Link, Attendees,
                         Locked, Private, Permanent, BillHours, BillDays, SLockStart, SLockEnd, Code1)
SELECT p.asset, datetime(w.day, '+' || p.fromHour || ' hours'), datetime(w.day, '+' || p.toHour || ' hours'),
       p.name, p.organization, p.lastName, p.firstName, p.eventType, p.area, 0, p.attendees, 0, 0, 0, p.billHours,
       p.billDays, 0, 0, NULL
FROM weekdays w JOIN plan p ON w.weekday BETWEEN 1 AND 5 AND (p.weekday IS NULL OR p.weekday = w.weekday)
     AND w.d >= p.minDay
ORDER BY w.d, p.asset;

-- Held for good: an office and a standing desk, each from the day after tomorrow on.
INSERT INTO Reservation (Asset, Start, "End", Name, Organization, LastName, FirstName, EventType, Area, Link, Attendees,
                         Locked, Private, Permanent, BillHours, BillDays, SLockStart, SLockEnd, Code1) VALUES
    (274, datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+30 days'),
        'Office', 'Sales', 'Diaz', 'Maria', 'Hoteling', 'Annex', 0, 1, 0, 0, 1, 0, 28, 0, 0, NULL),
    (265, datetime((SELECT Now FROM LoadTime), 'start of day', '+2 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+30 days'),
        'Ito, Kenji', 'Engineering', 'Ito', 'Kenji', 'Hoteling', 'North Wing', 0, 1, 0, 0, 1, 0, 28, 0, 0, NULL);

-- The team days take the whole hall: both huddle rooms are blocked with them.
INSERT INTO Reservation (Asset, Start, "End", Name, Organization, LastName, FirstName, EventType, Area, Link, Attendees,
                         Locked, Private, Permanent, BillHours, BillDays, SLockStart, SLockEnd, Code1)
SELECT huddle.AssetID, r.Start, r."End", r.Name, r.Organization, r.LastName, r.FirstName, 'UNAVAILABLE', r.Area, r.ID,
       0, 0, 0, 0, 0, 0, 0, 0, NULL
FROM Reservation r JOIN Asset huddle ON huddle.AssetID IN (6, 7)
WHERE r.Asset = 8 AND r.Name = 'Team Day' AND r.Link = 0;

INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost, Confirm, Completed, CompletedTime, CompletedBy)
SELECT ID, 'Coffee Service', 'Catering', 'Coffee, tea and water for all attendees', 250000, 1, 0, NULL, NULL
FROM Reservation WHERE Asset = 1 AND Name = 'Leadership Meeting'
UNION ALL
SELECT ID, 'Lunch', 'Catering', 'Boxed lunches for the team', 1500000, 1, 0, NULL, NULL
FROM Reservation WHERE Asset = 8 AND Name = 'Team Day' AND Link = 0
UNION ALL
SELECT ID, 'Projector', 'AV', 'Projector and screen set up before the start', 0, 0, 0, NULL, NULL
FROM Reservation WHERE Asset = 3 AND Name = 'Product Training';

WITH a(lastName, firstName, mail) AS (VALUES
    ('Baker', 'Tom', 'tom.baker@example.com'), ('Larsen', 'Ingrid', 'ingrid.larsen@example.com'),
    ('Garcia', 'Luis', 'luis.garcia@example.com'))
INSERT INTO Attendees (ReservationID, LastName, FirstName, "e-mail")
SELECT r.ID, a.lastName, a.firstName, a.mail
FROM Reservation r JOIN a
WHERE r.Asset = 1 AND r.Name = 'Leadership Meeting';

-- The texts of the start and end as the reports show them ("General Date", en-US:
-- month/day/year and a 12-hour time, the time left out at midnight).
UPDATE Reservation SET
    TextStart = ltrim(strftime('%m', Start), '0') || '/' || ltrim(strftime('%d', Start), '0') || '/' || strftime('%Y', Start)
        || CASE WHEN time(Start) = '00:00:00' THEN '' ELSE ' ' || ((CAST(strftime('%H', Start) AS INTEGER) + 11) % 12 + 1)
           || strftime(':%M:%S', Start) || CASE WHEN CAST(strftime('%H', Start) AS INTEGER) < 12 THEN ' AM' ELSE ' PM' END END,
    TextEnd = ltrim(strftime('%m', "End"), '0') || '/' || ltrim(strftime('%d', "End"), '0') || '/' || strftime('%Y', "End")
        || CASE WHEN time("End") = '00:00:00' THEN '' ELSE ' ' || ((CAST(strftime('%H', "End") AS INTEGER) + 11) % 12 + 1)
           || strftime(':%M:%S', "End") || CASE WHEN CAST(strftime('%H', "End") AS INTEGER) < 12 THEN ' AM' ELSE ' PM' END END;

INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost, Confirm, Completed, CompletedTime, CompletedBy) VALUES
    (1, 'Coffee Service', 'Catering', 'Coffee, tea and water for all attendees', 250000, 1, 1,
        datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+8 hours', '+45 minutes'), 'Facilities'),
    (1, 'Profile Note', 'Catering', 'Decaffeinated coffee, please', 0, 0, 1,
        datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+8 hours', '+45 minutes'), 'Facilities'),
    (3, 'Coffee Service', 'Catering', 'Coffee, tea and water for all attendees', 250000, 1, 1,
        datetime((SELECT Now FROM LoadTime), 'start of day'), 'Facilities'),
    (3, 'Whiteboard', 'Facilities', 'Clean the whiteboard and bring markers', 0, 0, 0, NULL, NULL),
    (6, 'Lunch', 'Catering', 'Boxed lunches for 35, two vegetarian', 1500000, 1, 0, NULL, NULL),
    (6, 'Projector', 'AV', 'Projector and screen set up before the start', 0, 0, 0, NULL, NULL),
    (11, 'Profile Note', 'Facilities', 'Needs a monitor arm at the desk', 0, 0, 0, NULL, NULL),
    (17, 'Projector', 'AV', 'Projector and screen set up before the start', 0, 0, 0, NULL, NULL),
    (19, 'Video Link', 'AV', 'Video line opened 15 minutes before the start', 500000, 0, 0, NULL, NULL);

INSERT INTO Attendees (ReservationID, LastName, FirstName, "e-mail") VALUES
    (3, 'Chen', 'Li', 'li.chen@example.com'),
    (3, 'Ito', 'Kenji', 'kenji.ito@example.com'),
    (6, 'Diaz', 'Maria', 'maria.diaz@example.com'),
    (6, 'Johnson', 'Sarah', 'sarah.johnson@example.com'),
    (6, 'O''Brien', 'Sean', 'sean.obrien@example.com'),
    (6, 'Whitfield', 'Ann', 'ann.whitfield@customer.example.org');

-- Waiting for a room or desk that was taken.
INSERT INTO ExWaitList (AssetID, Start, "End", Name, Organization, LastName, FirstName, EventType, SearchProfile,
                        Attendees, Priority, MoveID) VALUES
    (8, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+14 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+16 hours'),
        'All Hands', 'Human Resources', 'Taylor', 'David', 'Meeting', NULL, 30, 1, 0),
    (0, datetime((SELECT Now FROM LoadTime), 'start of day', '+7 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+7 days', '+17 hours'),
        'Hoteling', 'Engineering', 'Schmidt', 'Julia', 'Hoteling', 'Quiet Desks', 1, 2, 0),
    (6, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+15 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+16 hours'),
        'Follow-up Interview', 'Human Resources', 'Hughes', 'Emma', 'Interview', NULL, 2, 1, 5),
    (0, datetime((SELECT Now FROM LoadTime), 'start of day', '+9 days', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+9 days', '+12 hours'),
        'Board Prep', 'Finance', 'Adams', 'Grace', 'Meeting', 'Any Meeting Room', 6, 1, 0),
    (1, datetime((SELECT Now FROM LoadTime), 'start of day', '+14 days', '+14 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+14 days', '+16 hours'),
        'Strategy Session', 'Engineering', 'Baker', 'Tom', 'Meeting', NULL, 12, 1, 0);

INSERT INTO RequestNote (RequestID, Name, Cost, "Note", NoteCategory) VALUES
    (1, 'Coffee Service', 250000, 'Coffee for 30', 'Catering');
-- The all-hands request brings a guest speaker along.
INSERT INTO RequestAttendees (RequestID, LastName, FirstName, "e-mail") VALUES
    (1, 'Whitfield', 'Ann', 'ann.whitfield@customer.example.org');

INSERT INTO WorkOrder (LastName, FirstName, Requested, Organization, NoteCategory, Cost, "Note", Completed, CompletedTime) VALUES
    ('Ito', 'Kenji', datetime((SELECT Now FROM LoadTime), 'start of day', '-2 days', '+10 hours'), 'Engineering', 'AV', 450000,
        'Replace the projector lamp in Summit', 1, datetime((SELECT Now FROM LoadTime), 'start of day', '-1 day', '+15 hours')),
    ('Adams', 'Grace', datetime((SELECT Now FROM LoadTime), 'start of day', '+9 hours'), 'Finance', 'Facilities', 0,
        'Chair in the Board Room is broken', 0, NULL);

-- Telephone bookings: the immediate line books rooms linked to the event type TSH. The demo's
-- DKR.INI (scripts/make-demo.sh) lets callers key a room's extension: 4003 is Summit and 4004
-- Lakeview.
INSERT INTO EventType (Name) VALUES ('TSH');
INSERT INTO "Asset/Event" (AssetID, EventType) VALUES (3, 'TSH'), (4, 'TSH');

-- Saved value lists of the quick reports: "Meeting rooms" limits a report to the rooms
-- people book for meetings.
INSERT INTO GraphProperties (GraphName, TextValue, Attribute, BooleanValue) VALUES
    ('Meeting rooms', 'SelectList', 'Board Room', 1),
    ('Meeting rooms', 'SelectList', 'Harbor', 1),
    ('Meeting rooms', 'SelectList', 'Summit', 1),
    ('Meeting rooms', 'SelectList', 'Lakeview', 1),
    ('Meeting rooms', 'SelectList', 'Training Lab', 0);

-- Administration window: a work request for Grace Adams done this morning, so her activity
-- list shows a completed request beside her open one.
INSERT INTO WorkOrder (LastName, FirstName, Requested, Organization, NoteCategory, Cost, "Note", Completed, CompletedTime) VALUES
    ('Adams', 'Grace', datetime((SELECT Now FROM LoadTime), 'start of day', '+7 hours'), 'Finance', 'Facilities', 0,
        'Desk lamp flickers', 1, datetime((SELECT Now FROM LoadTime), 'start of day', '+8 hours'));

-- The service center's day: people moving into and out of offices and desks today, with their
-- telephones to connect and disconnect, some of it already done, and a move tomorrow.
INSERT INTO Reservation (Asset, Start, "End", Name, Organization, LastName, FirstName, EventType, Area, Link, Attendees,
                         Locked, Private, Permanent, BillHours, BillDays, SLockStart, SLockEnd, TLockStart, TLockEnd, Code1) VALUES
    (275, datetime((SELECT Now FROM LoadTime), 'start of day', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+14 days', '+17 hours'),
        'Office move-in', 'Sales', 'Garcia', 'Luis', 'Hoteling', 'Annex', 0, 1, 0, 0, 0, 0, 11, 0, 0, 1, 0, NULL),
    (276, datetime((SELECT Now FROM LoadTime), 'start of day', '-10 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+17 hours'),
        'Project office', 'Human Resources', 'Fischer', 'Anna', 'Hoteling', 'Annex', 0, 1, 0, 0, 0, 0, 9, 1, 0, 1, 0, NULL),
    (272, datetime((SELECT Now FROM LoadTime), 'start of day', '+7 hours', '+30 minutes'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+5 days', '+17 hours'),
        'Visiting auditor', 'Finance', 'Hughes', 'Emma', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 0, 6, 0, 0, 0, 0, NULL),
    (270, datetime((SELECT Now FROM LoadTime), 'start of day', '-3 days', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+12 hours'),
        'Short project', 'Engineering', 'Kowalski', 'Piotr', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 0, 4, 1, 1, 1, 0, NULL),
    (269, datetime((SELECT Now FROM LoadTime), 'start of day', '+9 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+16 hours'),
        'Day visitor', 'Sales', 'Rossi', 'Marco', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, NULL),
    (271, datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+8 hours'),
        datetime((SELECT Now FROM LoadTime), 'start of day', '+1 day', '+17 hours'),
        'Day visitor', 'Engineering', 'Schmidt', 'Julia', 'Hoteling', 'South Wing', 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, NULL);

INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost)
SELECT ID, 'Keys', 'Facilities', 'Hand over the office keys and the badge at the front desk', 0
FROM Reservation WHERE Asset = 275 AND Name = 'Office move-in';
INSERT INTO "Note" (Reservation, Name, NoteCategory, "Note", Cost)
SELECT ID, 'Boxes', 'Facilities', 'Twelve moving boxes to the loading dock', 0
FROM Reservation WHERE Asset = 276 AND Name = 'Project office';

-- Report files: the service lists (Setup.rpx, Takedown.rpx, Connect.rpx, Disconn.rpx in
-- data/reports) read this saved query; it is site data, as the report files are.
INSERT INTO SavedQueries (Name, SQL) VALUES ('ServiceReservations',
'SELECT R.ID AS ID, R.Start AS Start, R."End" AS "End", R.TextStart AS TextStart, R.TextEnd AS TextEnd,
       R.Name AS Name, R.LastName AS LastName, R.FirstName AS FirstName, R.Organization AS Organization,
       R.EventType AS EventType, R.Attendees AS Attendees, R.Permanent AS Permanent,
       R.SLockStart AS SLockStart, R.SLockEnd AS SLockEnd, R.TLockStart AS TLockStart, R.TLockEnd AS TLockEnd,
       A.AssetID AS AssetID, A.Name AS AssetName, A.Jack AS Jack, A.DefaultExtension AS Extension
FROM Reservation AS R
JOIN Asset AS A ON A.AssetID = R.Asset');
