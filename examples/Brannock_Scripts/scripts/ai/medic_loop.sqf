// [medic] spawn BRN_medicLoop: treats wounded men of the medic's group within 50 metres.
params ["_medic"];
while {alive _medic} do {
    {
        if (damage _x > 0.2 && {_x distance _medic < 50}) then {
            _medic doMove getPos _x;
            waitUntil {sleep 1; _medic distance _x < 3 || !alive _medic};
            _x setDamage 0;
        };
    } forEach units group _medic;
    sleep 8;
};
