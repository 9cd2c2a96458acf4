// Brannock Scripts: add-on configuration
// Version 1.00.

class CfgPatches
{
	class Brannock_Scripts
	{
		units[] = {"BRN_Rifleman", "BRN_Medic"};
		weapons[] = {"BRN_Carbine"};
		requiredVersion = 1.00;
		requiredAddons[] = {};
		version = "1.00";
	};
};

class CfgVehicles
{
	class Man;
	class BRN_Rifleman: Man
	{
		scope = 2;
		displayName = "Rifleman";
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
	};
	class BRN_Medic: BRN_Rifleman
	{
		displayName = "Medic";
		attendant = 1;
	};
};
