#include "ui/Input.h"

void ResetInputState() {}

void SetMouseSettings(bool, float, float) {}
