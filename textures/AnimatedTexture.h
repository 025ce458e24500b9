// Animated textures: a texture name whose last path part carries a frame number between
// two dots (a directory part, then smoke.05.paa) stands for a numbered series of texture
// files. The bank keeps one AnimatedTexture per series; LoadTexture hands out its first
// frame and the frames reach each other through it.
#pragma once

#include "core/AutoArray.h"
#include "core/RefCount.h"
#include "textures/Texture.h"

#include <cstdint>

class AbstractTextBank;

// The frames of one numbered series, in frame order. Each frame loaded from the series points
// back to it; it holds one reference to each frame.
class AnimatedTexture : public RefCount, public RefArray<Texture, MemAllocD>
{
  AbstractTextBank *_bank; // the bank that made it; not owned

public:
  explicit AnimatedTexture(AbstractTextBank *bank) : _bank(bank) {}
  // Detaches each frame from the series, then releases it (a named frame goes to the cache).
  ~AnimatedTexture() override;

  AbstractTextBank *GetBank() const { return _bank; }
  // The text of the first frame's name; "" without frames.
  const char *GetFirstFrameName() const;
};

// Highest frame number the upward search of a series looks at (exclusive).
inline constexpr int32_t AnimationFrameLimit = 10000;

// The frame number of a name, or -1 when it has none: not procedural ("#"), with a path
// part (after the last backslash, else after the last slash), whose first "." is followed
// by a second one with only decimal digits between (none gives 0). Many digits saturate.
int32_t AnimationFrameNumber(const char *name);
// Cuts a numbered name: the prefix up to and including the first "." of the last part
// (its length), the number, and where the suffix (from the second ".") begins. False when
// the name has no frame number.
bool SplitAnimationName(const char *name, int32_t &prefixLength, int32_t &number, int32_t &suffixStart);

// Frame i of the texture's series; the texture itself when it is no frame of one.
Texture *GetAnimationFrame(Texture *texture, int32_t i);
// The frames of the texture's series; 1 when it is no frame of one.
int32_t GetAnimationFrameCount(Texture *texture);
// Whether frame i can be drawn at level now (always for a texture that is no frame).
bool IsAnimationFrameReady(Texture *texture, int32_t i, int32_t level);
// Frame i when it is drawable, else the drawable frame nearest to i (the earlier one of two
// equally near), else frame i; the texture itself when it is no frame.
Texture *GetNearestReadyFrame(Texture *texture, int32_t i);
// The animated texture of a numbered name from the engine's bank (kept by the bank), or
// null without a bank.
AnimatedTexture *LoadAnimatedTexture(const char *name);
