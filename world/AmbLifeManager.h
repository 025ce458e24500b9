// Ambient life: the small fauna around the camera that belongs to no mission. A world's
// "Ambient" class gives areas, each a circle around the camera with a cost budget and a
// list of species; the areas create creatures while the budget allows, and the creatures
// leave by themselves when it shrinks.
#pragma once

#include "core/AutoArray.h"
#include "core/RefString.h"
#include "objects/EntityType.h"
#include "objects/IAmbLifeArea.h"
#include "script/expression/SimpleExpression.h"

#include <cstdint>

class ParamEntry;

// The abundant-life mode: every budget is multiplied by 10 while it is on (starts off); the
// input layer's debug switch AbundantLifeDebugSwitch flips it.
extern bool GAbundantLife;
constexpr int32_t AbundantLifeDebugSwitch = 1;

// One species of an area.
struct AmbLifeSpecies
{
  using RelocatableTag = void;  // handles and arrays only
  Ref<EntityType> type;         // the entity type of the class name; null when none exists
  float cost = 0;               // what one creature adds to the area's cost
  SimpleExpression probability; // the chance over the environment values

  // Reads the species from its class: "%s: Cannot create ambient entity type %s" when the
  // type bank has no type of the name, "Bad expression in %s" for a bad "probability".
  void Load(const ParamEntry &cls);
};

class AmbLifeArea : public IAmbLifeArea
{
public:
  // No limit on the number of creations of one Fill.
  static constexpr int32_t Unlimited = 2147483647;

  // The area of a class of "Ambient": "radius", "cost" and the classes of "Species".
  explicit AmbLifeArea(const ParamEntry &cls);

  void Reset(const Vector3P &camera) override;
  // Subtracts the cost of the first species of the entity's type (1.0 when none is).
  void OnEntityRemoved(Entity *entity) override;
  // False while the environment switch is set; else whether the horizontal distance is
  // below 1.1 x the radius.
  bool IsInside(const Vector3P &camera, const Entity *entity) const override;
  // 0 without excess or with an excess below a thousandth of the cost; else
  // min(d / radius, 1) to the power 2 / e - 2, e = excess / cost.
  float GetLeaveFactor(const Vector3P &camera, const Entity *entity) const override;
  // Adds deltaT to the spawn timer; past 0.1 s it restarts and up to 3 creatures are made
  // at the edge.
  void Simulate(const Vector3P &camera, float deltaT) override;
  const RefString &GetName() const override { return _name; }
  // "name" as a text from version 1.
  void SerializeRef(ParamArchive &archive) override;

  // The budget at camera: "cost" evaluated on the values measured there, x 10 in the
  // abundant-life mode.
  float GetBudget(const Vector3P &camera) const;
  // The creation loop: at most maxCount creatures while the cost stays below the budget,
  // at the edge or anywhere in the circle.
  void Fill(const Vector3P &camera, bool atEdge, int32_t maxCount);

  float GetRadius() const { return _radius; }
  float GetCost() const { return _cost; }
  float GetExcess() const { return _excess; }
  int32_t GetNextSpecies() const { return _nextSpecies; }
  const AutoArray<AmbLifeSpecies> &GetSpecies() const { return _species; }
  const AutoArray<int32_t> &GetUsedVariables() const { return _usedVariables; }

private:
  // Creates one creature; false when none was made.
  bool CreateOne(const Vector3P &camera, bool atEdge, float limit);

  RefString _name;                  // the class name
  float _radius = 0;                // metres around the camera
  float _cost = 0;                  // the cost of the creatures that still count
  SimpleExpression _costLimit;      // the budget over the environment values
  AutoArray<AmbLifeSpecies> _species; // in the order of "Species"
  AutoArray<int32_t> _usedVariables;  // variables some "probability" reads
  int32_t _nextSpecies = -1;        // species of the next creation, -1 none chosen
  float _excess = 0;                // cost above the budget at the last evaluation
  float _spawnTimer = 0;            // seconds since the last creation attempt
};

class AmbLifeManager
{
public:
  AmbLifeManager() = default;
  AmbLifeManager(const AmbLifeManager &) = delete;
  AmbLifeManager &operator=(const AmbLifeManager &) = delete;

  // Rebuilds the areas from the classes of cls without a "position" entry; none on the
  // dedicated server.
  void Init(const ParamEntry &cls);
  // Releases every area.
  void Clear() { _areas.Clear(); }
  // Fills every area around camera, in list order.
  void Reset(const Vector3P &camera);
  // Flips the abundant-life mode when the debug switch is set (the message "A lot of life
  // %s" shows for 500 ms), then advances every area, in list order.
  void Simulate(const Vector3P &camera, float deltaT);
  // Number of Simulate calls.
  int32_t GetSteps() const { return _steps; }
  // The first area of the name, compared without regard to ASCII case, or null.
  AmbLifeArea *FindArea(const char *name) const;
  // The area whose name an archive's "name" holds (from version 1), or null.
  AmbLifeArea *LoadAreaRef(ParamArchive &archive) const;
  const RefArray<AmbLifeArea> &GetAreas() const { return _areas; }

  // Whether this program is the dedicated server (null restores the default: it is).
  using DedicatedServerQuery = bool (*)();
  static void SetDedicatedServerQuery(DedicatedServerQuery query);

private:
  RefArray<AmbLifeArea> _areas; // in the order of the config class
  int32_t _steps = 0;           // Simulate calls
};
