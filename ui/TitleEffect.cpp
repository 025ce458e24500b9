#include "ui/TitleEffect.h"

Ref<TitleEffect> CreateTitleEffect(TitleEffectKind kind, const char *text, float speed)
{
  (void)speed; // the speed and duration come with the effects' timing
  bool empty = !text || !text[0];
  if (empty && (kind == TitlePlain || kind == TitlePlainDown || kind == TitlePlainNoFade))
    return Ref<TitleEffect>();
  return new TitleEffect(kind, RefString(text ? text : ""));
}
