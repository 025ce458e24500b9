// TitleEffect, a text, resource or object shown over the game for a while (title and cut
// effects that script commands set).
// Stand-in: the effect knows its kind and text; no timing, fading or drawing yet.
#pragma once

#include "core/RefCount.h"
#include "core/RefString.h"

#include <cstdint>

// Kinds of title effects.
enum TitleEffectKind : int32_t
{
  TitlePlain = 0,
  TitlePlainDown = 1,
  TitleBlack = 2,
  TitleBlackFaded = 3,
  TitleBlackOut = 4,
  TitleBlackIn = 5,
  TitleWhiteOut = 6,
  TitleWhiteIn = 7,
  TitlePlainNoFade = 8,
};

class TitleEffect : public RefCount
{
public:
  TitleEffect() = default;
  TitleEffect(TitleEffectKind kind, const RefString &text) : _kind(kind), _text(text) {}

  // Whether the effect is still shown.
  virtual bool IsActive() const { return true; }
  // Advances the effect by deltaT seconds of game time.
  virtual void Simulate(float deltaT) { (void)deltaT; }
  // Draws the effect over the game.
  virtual void Draw() {}
  // The kind and the text shown.
  TitleEffectKind GetKind() const { return _kind; }
  const RefString &GetText() const { return _text; }

private:
  TitleEffectKind _kind = TitlePlain;
  RefString _text;
};

// A title effect of kind showing text at speed (0 or less: the default speed); none for an
// empty text with the plain kinds (PLAIN, PLAIN DOWN, PLAIN NOFADE).
Ref<TitleEffect> CreateTitleEffect(TitleEffectKind kind, const char *text, float speed);
