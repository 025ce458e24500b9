#include "script/expression/GameDataExpression.h"

const GameTypeType GExpressionTypeRecord = {"EXPRESSION", &GameDataExpression::CreateObject, "Expression"};
const GameType GameExpression(&GExpressionTypeRecord);

GameData *GameDataExpression::CreateObject(ParamArchive *) { return new GameDataExpression(); }

const GameType &GameDataExpression::GetType() const { return GameExpression; }

RefString GameDataExpression::GetString() const { return RefString("Simple expression code"); }

RefString GameDataExpression::GetText() const { return RefString("Simple expression code"); }

GameData *GameDataExpression::Clone() const { return new GameDataExpression(_steps); }
