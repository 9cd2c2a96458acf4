// Compiles the add-on's scripts once per mission.
BRN_patrol = compile preprocessFileLineNumbers "\Brannock_Scripts\scripts\patrol.sqf";
BRN_medicLoop = compile preprocessFileLineNumbers "\Brannock_Scripts\scripts\ai\medic_loop.sqf";
BRN_ready = true;
