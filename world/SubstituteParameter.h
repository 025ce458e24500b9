// SubstituteParameter, the filling of "%1" in a configured text with a value.
#pragma once

#include "core/RefString.h"

// text with every "%1" replaced by value and every "%%" by "%"; other percent signs stay.
RefString SubstituteParameter(const char *text, const char *value);
