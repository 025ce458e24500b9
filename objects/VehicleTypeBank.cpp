#include "objects/VehicleTypeBank.h"

void PreloadVehicleTypes() {}

void DrainVehicleTypeCache() {}

void ClearVehicleTypeBank() {}

void ReleaseWeaponAndMagazineTypes() {}

void ReleaseEntityAISharedData() {}
