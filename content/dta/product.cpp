// Product information of the sample installation: where profiles live and the file
// extensions the server uses for saves, profiles, wizard missions and addon banks.
profilePathDefault = "Vexa 2";
profilePathCommon = "Vexa 2 Other Profiles";
extensionSave = "vxsave";
extensionProfile = "vxprofile";
extensionWizardMission = "vxwizard";
extensionAddon = "pbo";
