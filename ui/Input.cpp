#include "ui/Input.h"

void ResetInputState() {}

void SetMouseSettings(bool, float, float) {}

void SetDefaultKeyBindings() {}

void LoadKeyBindings(const ParamEntry &) { SetDefaultKeyBindings(); }

void LoadButtonImages() {}
