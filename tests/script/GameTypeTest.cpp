// Script types: equality, intersection, union and normalisation of type sets, the
// any-type rules and the help-type test.
#include "script/GameType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// A type built from core record indices; {CoreTypeCount} stands for the empty type.
GameType Make(std::vector<int> records)
{
  GameType type;
  for (int r : records)
    if (r != CoreTypeCount)
      type.UnionWith(GameType(&GCoreTypeRecords[r]));
  return type;
}

std::string Describe(const GameType &type)
{
  if (type.IsEmpty())
    return "(empty)";
  std::string text;
  for (int32_t i = 0; i < type.GetRecordCount(); i++)
    text += std::string(i ? "," : "") + type.GetRecord(i)->_name.Text();
  return text;
}

GameType AllRecords()
{
  GameType all;
  for (int r = 0; r < CoreTypeCount; r++)
    if (r != CoreTypeAny)
      all.UnionWith(GameType(&GCoreTypeRecords[r]));
  return all;
}

TEST(GameType, SetOperations)
{
  const GameType scalarBool = GameType::Union(GameScalar, GameBool);
  const GameType stringArray = GameType::Union(GameString, GameArray);
  const GameType three = Make({CoreTypeCode, CoreTypeBool, CoreTypeScalar});
  const struct
  {
    const char *what;
    GameType a, b;
    GameType intersection, unionType;
  } cases[] = {
      {"scalar,bool", GameScalar, GameBool, GameType(), scalarBool},
      {"same single", GameBool, GameBool, GameBool, GameBool},
      {"any,bool", GameAny, GameBool, GameBool, GameAny},
      {"bool,any", GameBool, GameAny, GameBool, GameAny},
      {"any,any", GameAny, GameAny, GameAny, GameAny},
      {"any,empty", GameAny, GameType(), GameType(), GameAny},
      {"empty,empty", GameType(), GameType(), GameType(), GameType()},
      {"empty,set", GameType(), scalarBool, GameType(), scalarBool},
      {"set,single in", scalarBool, GameBool, GameBool, scalarBool},
      {"single in,set", GameScalar, scalarBool, GameScalar, scalarBool},
      {"set,single out", scalarBool, GameCode, GameType(), three},
      {"disjoint sets", scalarBool, stringArray, GameType(), Make({0, 1, 2, 3})},
      {"overlapping sets", three, Make({CoreTypeBool, CoreTypeString}), GameBool, Make({0, 1, 3, 13})},
      {"set,set", three, scalarBool, scalarBool, three},
  };
  for (const auto &c : cases)
  {
    GameType intersection = GameType::Intersect(c.a, c.b);
    GameType unionType = GameType::Union(c.a, c.b);
    EXPECT_TRUE(GameType::IsEqual(intersection, c.intersection))
        << c.what << ": " << Describe(intersection) << " != " << Describe(c.intersection);
    EXPECT_TRUE(GameType::IsEqual(unionType, c.unionType))
        << c.what << ": " << Describe(unionType) << " != " << Describe(c.unionType);
    // Both operations are symmetric and leave their operands alone.
    EXPECT_TRUE(GameType::IsEqual(GameType::Intersect(c.b, c.a), c.intersection)) << c.what;
    EXPECT_TRUE(GameType::IsEqual(GameType::Union(c.b, c.a), c.unionType)) << c.what;
    EXPECT_EQ(GameType::Intersects(c.a, c.b), !c.intersection.IsEmpty()) << c.what;
    // A result with one record is a single type, never a one-record set.
    if (c.intersection.GetRecordCount() == 1)
    {
      EXPECT_NE(intersection.GetSingle(), nullptr) << c.what;
    }
  }
}

TEST(GameType, EqualityAndAnyRules)
{
  const GameType all = AllRecords();
  const struct
  {
    const char *what;
    GameType a, b;
    bool equal;
  } cases[] = {
      {"two empty types", GameType(), GameType(), true},
      {"empty and nothing", GameType(), GameNothing, false},
      {"any and every record", GameAny, all, false},
      {"any and empty", GameAny, GameType(), false},
      {"built in other orders", Make({3, 0, 1}), Make({1, 3, 0}), true},
      {"single and two-record set", GameBool, Make({1, 0}), false},
      {"copy of a constant", GameType(GameScalar), GameScalar, true},
      {"sets of different size", Make({0, 1}), Make({0, 1, 2}), false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(GameType::IsEqual(c.a, c.b), c.equal) << c.what;

  EXPECT_TRUE(GameAny.IsAny());
  EXPECT_FALSE(all.IsAny());
  EXPECT_EQ(all.GetRecordCount(), CoreTypeCount - 1);
  // Records keep ascending address order, so the core records read in table order.
  for (int32_t i = 0; i + 1 < all.GetRecordCount(); i++)
    EXPECT_LT(uintptr_t(all.GetRecord(i)), uintptr_t(all.GetRecord(i + 1)));
}

TEST(GameType, IntersectWithAndNormalize)
{
  GameType type = Make({CoreTypeScalar, CoreTypeBool});
  type.IntersectWith(GameBool);
  EXPECT_TRUE(GameType::IsEqual(type, GameBool));
  EXPECT_EQ(type.GetSingle(), &GCoreTypeRecords[CoreTypeBool]);

  type = Make({CoreTypeScalar, CoreTypeBool, CoreTypeString});
  type.IntersectWith(Make({CoreTypeString, CoreTypeCode}));
  EXPECT_EQ(type.GetSingle(), &GCoreTypeRecords[CoreTypeString]);

  type = Make({CoreTypeScalar, CoreTypeBool});
  type.IntersectWith(Make({CoreTypeArray, CoreTypeCode}));
  EXPECT_TRUE(type.IsEmpty());

  type = GameScalar;
  type.IntersectWith(GameType());
  EXPECT_TRUE(type.IsEmpty());

  // Copies are deep: changing a copy leaves the original set alone.
  GameType original = Make({CoreTypeScalar, CoreTypeBool});
  GameType copy = original;
  copy.UnionWith(GameCode);
  EXPECT_EQ(original.GetRecordCount(), 2);
  EXPECT_EQ(copy.GetRecordCount(), 3);
  copy = original;
  EXPECT_TRUE(GameType::IsEqual(copy, original));
  GameType moved = std::move(copy);
  EXPECT_TRUE(GameType::IsEqual(moved, original));
  EXPECT_TRUE(copy.IsEmpty());
}

TEST(GameType, LiesWithinAndHelpTypes)
{
  const struct
  {
    const char *what;
    GameType x, y;
    bool within;
  } within[] = {
      {"member", GameBool, GameType::Union(GameScalar, GameBool), true},
      {"not member", GameCode, GameType::Union(GameScalar, GameBool), false},
      {"anything in any", Make({0, 1}), GameAny, true},
      {"any in a set", GameAny, AllRecords(), false},
      {"empty in anything", GameType(), GameScalar, true},
      {"subset", Make({0, 1}), Make({0, 1, 3}), true},
  };
  for (const auto &c : within)
    EXPECT_EQ(c.x.LiesWithin(c.y), c.within) << c.what;

  const struct
  {
    const char *what;
    GameType type;
    bool help;
  } help[] = {
      {"any", GameAny, false},
      {"scalar or while", GameType::Union(GameScalar, GameWhile), true},
      {"with", GameWith, true},
      {"code", GameCode, false},
      {"empty", GameType(), false},
      {"every help type", GameHelpTypes, true},
  };
  for (const auto &c : help)
    EXPECT_EQ(IsHelpType(c.type), c.help) << c.what;
  EXPECT_EQ(GameHelpTypes.GetRecordCount(), 6);
}

} // namespace
