#include "config/ParamValue.h"

template class ParamValueSpec<ParamRawValue>;
template class ParamValueSpec<ParamRawValueInt>;
template class ParamValueSpec<ParamRawValueFloat>;
template class ParamValueSpec<ParamRawValueExpression>;
