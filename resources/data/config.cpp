// Brannock Scripts: add-on configuration
// Version 1.01. Replaces the configuration of version 1.00; see the change log.

#define private 0
#define protected 1
#define public 2

#define true 1
#define false 0

class CfgPatches
{
	class Brannock_Scripts
	{
		units[] = {"BRN_Rifleman", "BRN_Medic", "BRN_Engineer", "BRN_Sniper", "BRN_Officer", "BRN_SupplyTruck", "BRN_ScoutCar", "BRN_Boat"};
		weapons[] = {"BRN_Carbine", "BRN_LongRifle", "BRN_Pistol", "BRN_FlareGun"};
		requiredVersion = 1.01;
		requiredAddons[] = {};
		author = "Brannock team";
		version = "1.01";
	};
};

class CfgAddons
{
	class PreloadAddons
	{
		class Brannock_Scripts
		{
			list[] = {"Brannock_Scripts"};
		};
	};
};

class CfgFactionClasses
{
	class BRN_Wardens
	{
		displayName = "Brannock Wardens";
		priority = 3;
		side = 1;
	};
	class BRN_Raiders
	{
		displayName = "Brannock Raiders";
		priority = 4;
		side = 0;
	};
};

class CfgVehicleClasses
{
	class BRN_Men
	{
		displayName = "Men (Brannock)";
	};
	class BRN_Cars
	{
		displayName = "Cars (Brannock)";
	};
	class BRN_Ships
	{
		displayName = "Ships (Brannock)";
	};
	class BRN_Objects
	{
		displayName = "Objects (Brannock)";
	};
};

class CfgFunctions
{
	class BRN
	{
		class Core
		{
			file = "\Brannock_Scripts\scripts";
			// Sets up the add-on's globals once per mission.
			class init {};
			// Creates a patrol group at a marker and gives it waypoints.
			class spawnPatrol {};
			// Sends the nearest idle group to a position under attack.
			class reinforce {};
			// Drops a supply crate near a group that runs low on ammunition.
			class supplyDrop {};
			// Lets medics treat wounded group members within 50 metres.
			class medicLoop {};
			// Fires flares over contacts seen at night.
			class flareWatch {};
			// Plays radio messages while a patrol is in contact.
			class radioChatter {};
			// Removes dead bodies and wrecks far from every player.
			class cleanup {};
			// Changes the weather slowly over a mission.
			class weatherCycle {};
			// Puts units into the buildings around a position.
			class garrison {};
			// Moves a column of vehicles along a road in order.
			class convoy {};
			// Sets a group to hold fire until the enemy is close.
			class ambush {};
		};
	};
};

class CfgSounds
{
	sounds[] = {};
	class BRN_radio_contact
	{
		name = "radio contact";
		sound[] = {"\Brannock_Scripts\sound\radio_contact.wss", db-10, 1.0};
		titles[] = {};
	};
	class BRN_radio_moving
	{
		name = "radio moving";
		sound[] = {"\Brannock_Scripts\sound\radio_moving.wss", db-11, 1.0};
		titles[] = {};
	};
	class BRN_radio_clear
	{
		name = "radio clear";
		sound[] = {"\Brannock_Scripts\sound\radio_clear.wss", db-12, 1.0};
		titles[] = {};
	};
	class BRN_radio_wounded
	{
		name = "radio wounded";
		sound[] = {"\Brannock_Scripts\sound\radio_wounded.wss", db-13, 1.0};
		titles[] = {};
	};
	class BRN_radio_reload
	{
		name = "radio reload";
		sound[] = {"\Brannock_Scripts\sound\radio_reload.wss", db-14, 1.0};
		titles[] = {};
	};
	class BRN_radio_flare
	{
		name = "radio flare";
		sound[] = {"\Brannock_Scripts\sound\radio_flare.wss", db-15, 1.0};
		titles[] = {};
	};
	class BRN_radio_hold
	{
		name = "radio hold";
		sound[] = {"\Brannock_Scripts\sound\radio_hold.wss", db-16, 1.0};
		titles[] = {};
	};
	class BRN_radio_regroup
	{
		name = "radio regroup";
		sound[] = {"\Brannock_Scripts\sound\radio_regroup.wss", db-17, 1.0};
		titles[] = {};
	};
};

class CfgAmmo
{
	class Default;
	class BulletBase: Default {};
	// Carbine round
	class BRN_B_556: BulletBase
	{
		hit = 8;
		indirectHit = 0;
		indirectHitRange = 0;
		typicalSpeed = 900;
		cost = 9;
		maxRange = 420;
	};
	// Long rifle round
	class BRN_B_762: BulletBase
	{
		hit = 11;
		indirectHit = 0;
		indirectHitRange = 0;
		typicalSpeed = 900;
		cost = 12;
		maxRange = 820;
	};
	// Pistol round
	class BRN_B_9mm: BulletBase
	{
		hit = 5;
		indirectHit = 0;
		indirectHitRange = 0;
		typicalSpeed = 350;
		cost = 6;
		maxRange = 120;
	};
	// White flare
	class BRN_F_White: BulletBase
	{
		hit = 0;
		indirectHit = 0;
		indirectHitRange = 0;
		typicalSpeed = 350;
		cost = 1;
		maxRange = 80;
	};
};

class CfgMagazines
{
	class Default;
	class CA_Magazine: Default {};
	class BRN_30Rnd_556: CA_Magazine
	{
		scope = public;
		displayName = "30 rounds, carbine";
		ammo = "BRN_B_556";
		count = 30;
		initSpeed = 880;
		picture = "\Brannock_Scripts\data\m_30rnd_556.paa";
	};
	class BRN_10Rnd_762: CA_Magazine
	{
		scope = public;
		displayName = "10 rounds, long rifle";
		ammo = "BRN_B_762";
		count = 10;
		initSpeed = 880;
		picture = "\Brannock_Scripts\data\m_10rnd_762.paa";
	};
	class BRN_15Rnd_9mm: CA_Magazine
	{
		scope = public;
		displayName = "15 rounds, pistol";
		ammo = "BRN_B_9mm";
		count = 15;
		initSpeed = 360;
		picture = "\Brannock_Scripts\data\m_15rnd_9mm.paa";
	};
	class BRN_1Rnd_Flare: CA_Magazine
	{
		scope = public;
		displayName = "Flare";
		ammo = "BRN_F_White";
		count = 1;
		initSpeed = 360;
		picture = "\Brannock_Scripts\data\m_1rnd_flare.paa";
	};
};

class CfgWeapons
{
	class Default;
	class RifleCore: Default {};
	class PistolCore: Default {};
	class BRN_Carbine: RifleCore
	{
		scope = public;
		displayName = "Carbine";
		model = "\Brannock_Scripts\models\carbine.p3d";
		picture = "\Brannock_Scripts\data\w_carbine.paa";
		magazines[] = {"BRN_30Rnd_556"};
		reloadTime = 0.09;
		dispersion = 0.0025;
		minRange = 2;
		midRange = 120;
		maxRange = 350;
	};
	class BRN_LongRifle: RifleCore
	{
		scope = public;
		displayName = "Long rifle";
		model = "\Brannock_Scripts\models\longrifle.p3d";
		picture = "\Brannock_Scripts\data\w_longrifle.paa";
		magazines[] = {"BRN_10Rnd_762"};
		reloadTime = 1.20;
		dispersion = 0.0008;
		minRange = 2;
		midRange = 300;
		maxRange = 900;
	};
	class BRN_Pistol: PistolCore
	{
		scope = public;
		displayName = "Pistol";
		model = "\Brannock_Scripts\models\pistol.p3d";
		picture = "\Brannock_Scripts\data\w_pistol.paa";
		magazines[] = {"BRN_15Rnd_9mm"};
		reloadTime = 0.20;
		dispersion = 0.0025;
		minRange = 2;
		midRange = 120;
		maxRange = 350;
	};
	class BRN_FlareGun: PistolCore
	{
		scope = public;
		displayName = "Flare gun";
		model = "\Brannock_Scripts\models\flaregun.p3d";
		picture = "\Brannock_Scripts\data\w_flaregun.paa";
		magazines[] = {"BRN_1Rnd_Flare"};
		reloadTime = 2.00;
		dispersion = 0.0025;
		minRange = 2;
		midRange = 120;
		maxRange = 350;
	};
};

class Extended_Init_EventHandlers
{
	class BRN_Rifleman
	{
		BRN_init = "_this execVM ""\Brannock_Scripts\scripts\unit_init.sqf""";
	};
	class BRN_Medic
	{
		BRN_init = "_this execVM ""\Brannock_Scripts\scripts\unit_init.sqf""";
	};
	class BRN_Engineer
	{
		BRN_init = "_this execVM ""\Brannock_Scripts\scripts\unit_init.sqf""";
	};
	class BRN_Sniper
	{
		BRN_init = "_this execVM ""\Brannock_Scripts\scripts\unit_init.sqf""";
	};
	class BRN_Officer
	{
		BRN_init = "_this execVM ""\Brannock_Scripts\scripts\unit_init.sqf""";
	};
};

class CfgVehicles
{
	class All;
	class AllVehicles: All {};
	class Land: AllVehicles {};
	class Man: Land {};
	class Car: Land {};
	class Ship: AllVehicles {};
	class ReammoBox;

	class BRN_SoldierBase: Man
	{
		scope = protected;
		side = 1;
		faction = "BRN_Wardens";
		vehicleClass = "BRN_Men";
		model = "\Brannock_Scripts\models\soldier.p3d";
		nameSound = "soldier";
		camouflage = 1.4;
		sensitivity = 2.5;
		threat[] = {1, 0.1, 0.1};
		class EventHandlers
		{
			killed = "_this execVM ""\Brannock_Scripts\scripts\on_killed.sqf""";
			hit = "_this execVM ""\Brannock_Scripts\scripts\on_hit.sqf""";
		};
	};

	// Carries the carbine and six magazines.
	class BRN_Rifleman: BRN_SoldierBase
	{
		scope = public;
		displayName = "Rifleman";
		accuracy = 1.0;
		cost = 60000;
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
	};

	// Treats wounded men of the group; see medic_loop.sqf.
	class BRN_Medic: BRN_SoldierBase
	{
		scope = public;
		displayName = "Medic";
		accuracy = 0.8;
		cost = 49000;
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
		attendant = true;
	};

	// Repairs vehicles and clears mines.
	class BRN_Engineer: BRN_SoldierBase
	{
		scope = public;
		displayName = "Engineer";
		accuracy = 0.9;
		cost = 65000;
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
		engineer = true;
	};

	// Long rifle, seen less easily.
	class BRN_Sniper: BRN_SoldierBase
	{
		scope = public;
		displayName = "Sniper";
		accuracy = 1.2;
		cost = 81000;
		weapons[] = {"BRN_LongRifle", "Throw", "Put"};
		magazines[] = {"BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762"};
		camouflage = 0.6;
	};

	// Leads a patrol; calls for reinforcements.
	class BRN_Officer: BRN_SoldierBase
	{
		scope = public;
		displayName = "Officer";
		accuracy = 0.7;
		cost = 43000;
		weapons[] = {"BRN_Pistol", "Throw", "Put"};
		magazines[] = {"BRN_15Rnd_9mm", "BRN_15Rnd_9mm", "BRN_15Rnd_9mm", "BRN_15Rnd_9mm"};
	};

	// Plays the radio chatter of the group.
	class BRN_Radioman: BRN_SoldierBase
	{
		scope = public;
		displayName = "Radio operator";
		accuracy = 0.9;
		cost = 44000;
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
	};

	// Moves ahead of a patrol and reports contacts.
	class BRN_Scout: BRN_SoldierBase
	{
		scope = public;
		displayName = "Scout";
		accuracy = 1.1;
		cost = 74000;
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
	};

	// Fires flares over contacts at night.
	class BRN_FlareMan: BRN_SoldierBase
	{
		scope = public;
		displayName = "Flare man";
		accuracy = 0.8;
		cost = 46000;
		weapons[] = {"BRN_FlareGun", "Throw", "Put"};
		magazines[] = {"BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare"};
	};

	class BRN_SupplyTruck: Car
	{
		scope = public;
		side = 1;
		faction = "BRN_Wardens";
		vehicleClass = "BRN_Cars";
		displayName = "Supply truck";
		model = "\Brannock_Scripts\models\truck.p3d";
		crew = "BRN_Rifleman";
		transportSoldier = 3;
		maxSpeed = 60;
		armor = 80;
		fuelCapacity = 60;
		class TransportMagazines
		{
			class _xx_BRN_30Rnd_556
			{
				magazine = "BRN_30Rnd_556";
				count = 21;
			};
			class _xx_BRN_10Rnd_762
			{
				magazine = "BRN_10Rnd_762";
				count = 11;
			};
		};
		class EventHandlers
		{
			init = "[_this select 0] execVM ""\Brannock_Scripts\scripts\vehicle_init.sqf""";
		};
	};

	class BRN_ScoutCar: Car
	{
		scope = public;
		side = 1;
		faction = "BRN_Wardens";
		vehicleClass = "BRN_Cars";
		displayName = "Scout car";
		model = "\Brannock_Scripts\models\scoutcar.p3d";
		crew = "BRN_Rifleman";
		transportSoldier = 4;
		maxSpeed = 110;
		armor = 30;
		fuelCapacity = 70;
		class TransportMagazines
		{
			class _xx_BRN_30Rnd_556
			{
				magazine = "BRN_30Rnd_556";
				count = 18;
			};
			class _xx_BRN_10Rnd_762
			{
				magazine = "BRN_10Rnd_762";
				count = 18;
			};
		};
		class EventHandlers
		{
			init = "[_this select 0] execVM ""\Brannock_Scripts\scripts\vehicle_init.sqf""";
		};
	};

	class BRN_Boat: Ship
	{
		scope = public;
		side = 1;
		faction = "BRN_Wardens";
		vehicleClass = "BRN_Ships";
		displayName = "Patrol boat";
		model = "\Brannock_Scripts\models\boat.p3d";
		crew = "BRN_Rifleman";
		transportSoldier = 4;
		maxSpeed = 45;
		armor = 40;
		fuelCapacity = 120;
		class TransportMagazines
		{
			class _xx_BRN_30Rnd_556
			{
				magazine = "BRN_30Rnd_556";
				count = 7;
			};
			class _xx_BRN_10Rnd_762
			{
				magazine = "BRN_10Rnd_762";
				count = 22;
			};
		};
		class EventHandlers
		{
			init = "[_this select 0] execVM ""\Brannock_Scripts\scripts\vehicle_init.sqf""";
		};
	};

	class BRN_SupplyCrate: ReammoBox
	{
		scope = public;
		displayName = "Supply crate (Brannock)";
		vehicleClass = "BRN_Objects";
		model = "\Brannock_Scripts\models\crate.p3d";
		class TransportMagazines
		{
			class _xx_BRN_30Rnd_556
			{
				magazine = "BRN_30Rnd_556";
				count = 40;
			};
			class _xx_BRN_10Rnd_762
			{
				magazine = "BRN_10Rnd_762";
				count = 20;
			};
			class _xx_BRN_15Rnd_9mm
			{
				magazine = "BRN_15Rnd_9mm";
				count = 20;
			};
			class _xx_BRN_1Rnd_Flare
			{
				magazine = "BRN_1Rnd_Flare";
				count = 12;
			};
		};
		class TransportWeapons
		{
			class _xx_BRN_Carbine
			{
				weapon = "BRN_Carbine";
				count = 6;
			};
			class _xx_BRN_LongRifle
			{
				weapon = "BRN_LongRifle";
				count = 2;
			};
			class _xx_BRN_Pistol
			{
				weapon = "BRN_Pistol";
				count = 4;
			};
			class _xx_BRN_FlareGun
			{
				weapon = "BRN_FlareGun";
				count = 2;
			};
		};
	};
};

class CfgGroups
{
	class West
	{
		class BRN_Wardens
		{
			name = "Brannock Wardens";
			class Patrol
			{
				name = "Patrol";
				class Unit0
				{
					side = 1;
					vehicle = "BRN_Officer";
					rank = "LIEUTENANT";
					position[] = {0, 0, 0};
				};
				class Unit1
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "CORPORAL";
					position[] = {0, 0, 0};
				};
				class Unit2
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
				class Unit3
				{
					side = 1;
					vehicle = "BRN_Medic";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
				class Unit4
				{
					side = 1;
					vehicle = "BRN_Radioman";
					rank = "PRIVATE";
					position[] = {0, -10, 0};
				};
			};
			class Recon
			{
				name = "Recon";
				class Unit0
				{
					side = 1;
					vehicle = "BRN_Scout";
					rank = "LIEUTENANT";
					position[] = {0, 0, 0};
				};
				class Unit1
				{
					side = 1;
					vehicle = "BRN_Scout";
					rank = "CORPORAL";
					position[] = {0, 0, 0};
				};
				class Unit2
				{
					side = 1;
					vehicle = "BRN_Sniper";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
			};
			class NightWatch
			{
				name = "NightWatch";
				class Unit0
				{
					side = 1;
					vehicle = "BRN_Officer";
					rank = "LIEUTENANT";
					position[] = {0, 0, 0};
				};
				class Unit1
				{
					side = 1;
					vehicle = "BRN_FlareMan";
					rank = "CORPORAL";
					position[] = {0, 0, 0};
				};
				class Unit2
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
				class Unit3
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
			};
			class Engineers
			{
				name = "Engineers";
				class Unit0
				{
					side = 1;
					vehicle = "BRN_Engineer";
					rank = "LIEUTENANT";
					position[] = {0, 0, 0};
				};
				class Unit1
				{
					side = 1;
					vehicle = "BRN_Engineer";
					rank = "CORPORAL";
					position[] = {0, 0, 0};
				};
				class Unit2
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
			};
			class Section
			{
				name = "Section";
				class Unit0
				{
					side = 1;
					vehicle = "BRN_Officer";
					rank = "LIEUTENANT";
					position[] = {0, 0, 0};
				};
				class Unit1
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "CORPORAL";
					position[] = {0, 0, 0};
				};
				class Unit2
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
				class Unit3
				{
					side = 1;
					vehicle = "BRN_Rifleman";
					rank = "PRIVATE";
					position[] = {10, -5, 0};
				};
				class Unit4
				{
					side = 1;
					vehicle = "BRN_Medic";
					rank = "PRIVATE";
					position[] = {0, -10, 0};
				};
				class Unit5
				{
					side = 1;
					vehicle = "BRN_Engineer";
					rank = "PRIVATE";
					position[] = {0, -10, 0};
				};
				class Unit6
				{
					side = 1;
					vehicle = "BRN_Radioman";
					rank = "PRIVATE";
					position[] = {10, -15, 0};
				};
				class Unit7
				{
					side = 1;
					vehicle = "BRN_Scout";
					rank = "PRIVATE";
					position[] = {10, -15, 0};
				};
			};
		};
	};
};

class CfgIdentities
{
	class BRN_Identity01
	{
		name = "Aldo Ashby";
		face = "Face01";
		glasses = "Spectacles";
		speaker = "Voice1";
		pitch = 0.90;
	};
	class BRN_Identity02
	{
		name = "Bram Brook";
		face = "Face02";
		glasses = "None";
		speaker = "Voice2";
		pitch = 0.92;
	};
	class BRN_Identity03
	{
		name = "Cale Carrow";
		face = "Face03";
		glasses = "None";
		speaker = "Voice3";
		pitch = 0.94;
	};
	class BRN_Identity04
	{
		name = "Dorn Dunmore";
		face = "Face04";
		glasses = "Spectacles";
		speaker = "Voice4";
		pitch = 0.96;
	};
	class BRN_Identity05
	{
		name = "Edvin Elling";
		face = "Face05";
		glasses = "None";
		speaker = "Voice1";
		pitch = 0.98;
	};
	class BRN_Identity06
	{
		name = "Falk Fenwick";
		face = "Face06";
		glasses = "None";
		speaker = "Voice2";
		pitch = 1.00;
	};
	class BRN_Identity07
	{
		name = "Garret Gale";
		face = "Face07";
		glasses = "Spectacles";
		speaker = "Voice3";
		pitch = 1.02;
	};
	class BRN_Identity08
	{
		name = "Halden Harrow";
		face = "Face01";
		glasses = "None";
		speaker = "Voice4";
		pitch = 1.04;
	};
	class BRN_Identity09
	{
		name = "Ivo Ives";
		face = "Face02";
		glasses = "None";
		speaker = "Voice1";
		pitch = 1.06;
	};
	class BRN_Identity10
	{
		name = "Jarl Jessop";
		face = "Face03";
		glasses = "Spectacles";
		speaker = "Voice2";
		pitch = 1.08;
	};
	class BRN_Identity11
	{
		name = "Kester Kirkby";
		face = "Face04";
		glasses = "None";
		speaker = "Voice3";
		pitch = 0.90;
	};
	class BRN_Identity12
	{
		name = "Lorne Lowe";
		face = "Face05";
		glasses = "None";
		speaker = "Voice4";
		pitch = 0.92;
	};
	class BRN_Identity13
	{
		name = "Marek Marsh";
		face = "Face06";
		glasses = "Spectacles";
		speaker = "Voice1";
		pitch = 0.94;
	};
	class BRN_Identity14
	{
		name = "Nils Northam";
		face = "Face07";
		glasses = "None";
		speaker = "Voice2";
		pitch = 0.96;
	};
	class BRN_Identity15
	{
		name = "Orrin Oakes";
		face = "Face01";
		glasses = "None";
		speaker = "Voice3";
		pitch = 0.98;
	};
	class BRN_Identity16
	{
		name = "Pell Pryce";
		face = "Face02";
		glasses = "Spectacles";
		speaker = "Voice4";
		pitch = 1.00;
	};
	class BRN_Identity17
	{
		name = "Quill Quarry";
		face = "Face03";
		glasses = "None";
		speaker = "Voice1";
		pitch = 1.02;
	};
	class BRN_Identity18
	{
		name = "Rusk Rook";
		face = "Face04";
		glasses = "None";
		speaker = "Voice2";
		pitch = 1.04;
	};
	class BRN_Identity19
	{
		name = "Soren Stroud";
		face = "Face05";
		glasses = "Spectacles";
		speaker = "Voice3";
		pitch = 1.06;
	};
	class BRN_Identity20
	{
		name = "Tamsin Thorne";
		face = "Face06";
		glasses = "None";
		speaker = "Voice4";
		pitch = 1.08;
	};
	class BRN_Identity21
	{
		name = "Ulric Underhill";
		face = "Face07";
		glasses = "None";
		speaker = "Voice1";
		pitch = 0.90;
	};
	class BRN_Identity22
	{
		name = "Varo Vane";
		face = "Face01";
		glasses = "Spectacles";
		speaker = "Voice2";
		pitch = 0.92;
	};
	class BRN_Identity23
	{
		name = "Wick Wray";
		face = "Face02";
		glasses = "None";
		speaker = "Voice3";
		pitch = 0.94;
	};
	class BRN_Identity24
	{
		name = "Yorin Yarrow";
		face = "Face03";
		glasses = "None";
		speaker = "Voice4";
		pitch = 0.96;
	};
	class BRN_Identity25
	{
		name = "Zane Zell";
		face = "Face04";
		glasses = "Spectacles";
		speaker = "Voice1";
		pitch = 0.98;
	};
	class BRN_Identity26
	{
		name = "Ansel Alder";
		face = "Face05";
		glasses = "None";
		speaker = "Voice2";
		pitch = 1.00;
	};
	class BRN_Identity27
	{
		name = "Bastian Blythe";
		face = "Face06";
		glasses = "None";
		speaker = "Voice3";
		pitch = 1.02;
	};
	class BRN_Identity28
	{
		name = "Corwin Crane";
		face = "Face07";
		glasses = "Spectacles";
		speaker = "Voice4";
		pitch = 1.04;
	};
};

class CfgMarkers
{
	class BRN_Patrol
	{
		name = "Patrol start";
		icon = "\Brannock_Scripts\data\marker_patrol.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorBlue";
		size = 32;
		scope = public;
	};
	class BRN_Supply
	{
		name = "Supply point";
		icon = "\Brannock_Scripts\data\marker_supply.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorGreen";
		size = 32;
		scope = public;
	};
	class BRN_Garrison
	{
		name = "Garrison";
		icon = "\Brannock_Scripts\data\marker_garrison.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorBlack";
		size = 32;
		scope = public;
	};
	class BRN_Ambush
	{
		name = "Ambush site";
		icon = "\Brannock_Scripts\data\marker_ambush.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorRed";
		size = 32;
		scope = public;
	};
	class BRN_Convoy
	{
		name = "Convoy route";
		icon = "\Brannock_Scripts\data\marker_convoy.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorYellow";
		size = 32;
		scope = public;
	};
	class BRN_Rally
	{
		name = "Rally point";
		icon = "\Brannock_Scripts\data\marker_rally.paa";
		color[] = {1, 1, 1, 1};
		colorName = "ColorOrange";
		size = 32;
		scope = public;
	};
};

class CfgRaidersVehicles
{
	class BRN_RaiderBase
	{
		scope = protected;
		side = 0;
		faction = "BRN_Raiders";
		model = "\Brannock_Scripts\models\raider.p3d";
	};
	class BRN_RaiderRifleman: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider";
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
		cost = 57000;
	};
	class BRN_RaiderLeader: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider leader";
		weapons[] = {"BRN_Pistol", "Throw", "Put"};
		magazines[] = {"BRN_15Rnd_9mm", "BRN_15Rnd_9mm", "BRN_15Rnd_9mm", "BRN_15Rnd_9mm"};
		cost = 33000;
	};
	class BRN_RaiderMarksman: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider marksman";
		weapons[] = {"BRN_LongRifle", "Throw", "Put"};
		magazines[] = {"BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762", "BRN_10Rnd_762"};
		cost = 66000;
	};
	class BRN_RaiderScout: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider scout";
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
		cost = 37000;
	};
	class BRN_RaiderMedic: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider medic";
		weapons[] = {"BRN_Carbine", "Throw", "Put"};
		magazines[] = {"BRN_30Rnd_556", "BRN_30Rnd_556", "BRN_30Rnd_556"};
		cost = 44000;
	};
	class BRN_RaiderLookout: BRN_RaiderBase
	{
		scope = public;
		displayName = "Raider lookout";
		weapons[] = {"BRN_FlareGun", "Throw", "Put"};
		magazines[] = {"BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare", "BRN_1Rnd_Flare"};
		cost = 70000;
	};
};

class CfgMissionParams
{
	class BRN_Difficulty
	{
		title = "Enemy skill";
		values[] = {0, 1, 2, 3};
		texts[] = {"Low", "Normal", "High", "Veteran"};
		default = 1;
	};
	class BRN_Patrols
	{
		title = "Patrols per marker";
		values[] = {1, 2, 3, 4};
		texts[] = {"One", "Two", "Three", "Four"};
		default = 2;
	};
	class BRN_NightFlares
	{
		title = "Flares at night";
		values[] = {0, 1};
		texts[] = {"Off", "On"};
		default = 1;
	};
	class BRN_Cleanup
	{
		title = "Clean-up of bodies and wrecks";
		values[] = {0, 1};
		texts[] = {"Off", "On"};
		default = 1;
	};
	class BRN_Weather
	{
		title = "Changing weather";
		values[] = {0, 1};
		texts[] = {"Off", "On"};
		default = 1;
	};
	class BRN_Reinforce
	{
		title = "Reinforcements";
		values[] = {0, 1, 2};
		texts[] = {"None", "Nearby groups", "All groups"};
		default = 1;
	};
};

class CfgGroupsEast
{
	class BRN_Raiders
	{
		name = "Brannock Raiders";
		class Band
		{
			name = "Band";
			class Unit0
			{
				side = 0;
				vehicle = "BRN_RaiderLeader";
				rank = "SERGEANT";
				position[] = {0, 0, 0};
			};
			class Unit1
			{
				side = 0;
				vehicle = "BRN_RaiderRifleman";
				rank = "PRIVATE";
				position[] = {4, -4, 0};
			};
			class Unit2
			{
				side = 0;
				vehicle = "BRN_RaiderRifleman";
				rank = "PRIVATE";
				position[] = {8, -8, 0};
			};
			class Unit3
			{
				side = 0;
				vehicle = "BRN_RaiderMedic";
				rank = "PRIVATE";
				position[] = {12, 0, 0};
			};
		};
		class Lookouts
		{
			name = "Lookouts";
			class Unit0
			{
				side = 0;
				vehicle = "BRN_RaiderLookout";
				rank = "SERGEANT";
				position[] = {0, 0, 0};
			};
			class Unit1
			{
				side = 0;
				vehicle = "BRN_RaiderScout";
				rank = "PRIVATE";
				position[] = {4, -4, 0};
			};
		};
		class Marksmen
		{
			name = "Marksmen";
			class Unit0
			{
				side = 0;
				vehicle = "BRN_RaiderMarksman";
				rank = "SERGEANT";
				position[] = {0, 0, 0};
			};
			class Unit1
			{
				side = 0;
				vehicle = "BRN_RaiderMarksman";
				rank = "PRIVATE";
				position[] = {4, -4, 0};
			};
			class Unit2
			{
				side = 0;
				vehicle = "BRN_RaiderScout";
				rank = "PRIVATE";
				position[] = {8, -8, 0};
			};
		};
		class Warband
		{
			name = "Warband";
			class Unit0
			{
				side = 0;
				vehicle = "BRN_RaiderLeader";
				rank = "SERGEANT";
				position[] = {0, 0, 0};
			};
			class Unit1
			{
				side = 0;
				vehicle = "BRN_RaiderRifleman";
				rank = "PRIVATE";
				position[] = {4, -4, 0};
			};
			class Unit2
			{
				side = 0;
				vehicle = "BRN_RaiderRifleman";
				rank = "PRIVATE";
				position[] = {8, -8, 0};
			};
			class Unit3
			{
				side = 0;
				vehicle = "BRN_RaiderRifleman";
				rank = "PRIVATE";
				position[] = {12, 0, 0};
			};
			class Unit4
			{
				side = 0;
				vehicle = "BRN_RaiderMarksman";
				rank = "PRIVATE";
				position[] = {16, -4, 0};
			};
			class Unit5
			{
				side = 0;
				vehicle = "BRN_RaiderMedic";
				rank = "PRIVATE";
				position[] = {20, -8, 0};
			};
		};
	};
};

// The add-on's scripts, in the order init.sqf compiles them.
class BRN_Scripts
{
	// Reads BRN_Settings and compiles the other scripts.
	init = "\Brannock_Scripts\scripts\init.sqf";
	// Gives a new unit its identity and event handlers.
	unit_init = "\Brannock_Scripts\scripts\unit_init.sqf";
	// Fills a new vehicle's cargo and sets its crew.
	vehicle_init = "\Brannock_Scripts\scripts\vehicle_init.sqf";
	// Counts losses and schedules the clean-up.
	on_killed = "\Brannock_Scripts\scripts\on_killed.sqf";
	// Calls the nearest medic to a wounded man.
	on_hit = "\Brannock_Scripts\scripts\on_hit.sqf";
	// Walks a group between random waypoints.
	patrol = "\Brannock_Scripts\scripts\patrol.sqf";
	// Answers a call for help.
	reinforce = "\Brannock_Scripts\scripts\reinforce.sqf";
	// Drops a crate for a group low on ammunition.
	supply = "\Brannock_Scripts\scripts\supply.sqf";
	// Treats the wounded of a group.
	medic_loop = "\Brannock_Scripts\scripts\medic_loop.sqf";
	// Fires flares over contacts at night.
	flare_watch = "\Brannock_Scripts\scripts\flare_watch.sqf";
	// Plays the radio chatter.
	radio = "\Brannock_Scripts\scripts\radio.sqf";
	// Removes far-away bodies and wrecks.
	cleanup = "\Brannock_Scripts\scripts\cleanup.sqf";
	// Changes the weather.
	weather = "\Brannock_Scripts\scripts\weather.sqf";
	// Fills buildings with units.
	garrison = "\Brannock_Scripts\scripts\garrison.sqf";
	// Drives a column along a road.
	convoy = "\Brannock_Scripts\scripts\convoy.sqf";
	// Holds fire until the enemy is close.
	ambush = "\Brannock_Scripts\scripts\ambush.sqf";
};

// Skill of the add-on's units for each value of BRN_Difficulty.
class BRN_Skills
{
	class Low
	{
		aimingAccuracy = 0.15;
		aimingShake = 0.25;
		aimingSpeed = 0.30;
		spotDistance = 0.35;
		spotTime = 0.25;
		courage = 0.35;
		reloadSpeed = 0.25;
		commanding = 0.30;
	};
	class Normal
	{
		aimingAccuracy = 0.35;
		aimingShake = 0.45;
		aimingSpeed = 0.50;
		spotDistance = 0.55;
		spotTime = 0.45;
		courage = 0.55;
		reloadSpeed = 0.45;
		commanding = 0.50;
	};
	class High
	{
		aimingAccuracy = 0.55;
		aimingShake = 0.65;
		aimingSpeed = 0.70;
		spotDistance = 0.75;
		spotTime = 0.65;
		courage = 0.75;
		reloadSpeed = 0.65;
		commanding = 0.70;
	};
	class Veteran
	{
		aimingAccuracy = 0.75;
		aimingShake = 0.85;
		aimingSpeed = 0.90;
		spotDistance = 0.95;
		spotTime = 0.85;
		courage = 0.95;
		reloadSpeed = 0.85;
		commanding = 0.90;
	};
};

// Settings read by the scripts at mission start (scripts\init.sqf).
class BRN_Settings
{
	// Radius in metres around a marker in which patrols walk.
	patrolRadius = 400;
	// Waypoints a patrol gets.
	patrolWaypoints = 5;
	// Farthest group that answers a call for help.
	reinforceDistance = 1500;
	// Seconds between a call for help and the answer.
	reinforceDelay = 45;
	// Magazines left that make a group ask for supplies.
	supplyThreshold = 3;
	// Seconds before the same group gets another crate.
	supplyCooldown = 600;
	// Metres a medic walks to treat a wounded man.
	medicRange = 50;
	// Seconds between two treatments.
	medicInterval = 8;
	// Seconds between two flares of one flare man.
	flareInterval = 25;
	// Contacts nearer than this get no flare.
	flareMinDistance = 120;
	// Bodies and wrecks farther than this from every player are removed.
	cleanupDistance = 1200;
	// Seconds between two clean-up passes.
	cleanupInterval = 120;
	// Seconds between two weather changes.
	weatherStep = 900;
	// Percent of building positions a garrison fills.
	garrisonFill = 60;
	// Metres between two vehicles of a convoy.
	convoySpacing = 40;
	// Speed of a convoy in kilometres per hour.
	convoySpeed = 35;
	// Distance at which an ambush opens fire.
	ambushRange = 80;
	// 1 writes what the scripts do to the report file.
	debug = 0;
	class Radio
	{
		contact[] = {"BRN_radio_contact", "Contact, %1, %2 metres."};
		moving[] = {"BRN_radio_moving", "Moving to %1."};
		clear[] = {"BRN_radio_clear", "Area clear."};
		wounded[] = {"BRN_radio_wounded", "Man down, need a medic."};
		reload[] = {"BRN_radio_reload", "Low on ammunition."};
		flare[] = {"BRN_radio_flare", "Flare up."};
		hold[] = {"BRN_radio_hold", "Hold fire until they are close."};
		regroup[] = {"BRN_radio_regroup", "Regroup on me."};
	};
};

// Changes in 1.01: patrols keep their spacing, medics no longer walk into fire,
// flares are fired only at night, the clean-up leaves bodies near players alone,
// convoys wait for vehicles that fall behind, and reinforcements come from the
// nearest idle group instead of the first one created.
// Edit BRN_Settings to tune the scripts; the other classes are read by the game.
// Every path above is inside the add-on's archive; the game finds them by the
// add-on's name, so the archive must keep the name Brannock_Scripts.pbo.
// Scripts started from event handlers run once per unit; the loops in
// medic_loop.sqf, flare_watch.sqf and cleanup.sqf run once per mission.
//------------------------------------
// End of the Brannock Scripts configuration.
