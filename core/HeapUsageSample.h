// The heap figure behind MemFunctions::TotalAllocated is a sample: reading the heap's
// counters walks its free lists, which costs more the larger the heap has grown, so the
// default memory object measures at most once a second and answers the sample between.
#pragma once

// Makes the next TotalAllocated of the default memory object measure, for callers that
// just released memory and must see the effect.
void ForgetTotalAllocatedSample();
