// [group, marker, radius] call BRN_patrol: walks the group between random waypoints.
params ["_group", "_marker", ["_radius", 300]];
private _centre = getMarkerPos _marker;
for "_i" from 1 to 5 do {
    private _wp = _group addWaypoint [_centre, _radius];
    _wp setWaypointType "MOVE";
    _wp setWaypointSpeed "LIMITED";
};
(_group addWaypoint [_centre, 0]) setWaypointType "CYCLE";
