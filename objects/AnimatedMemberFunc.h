// Member-function bindings of animation phases: an animation source whose phase an entity
// computes itself holds a small function object that calls one constant member function of
// the entity's class through the entity's Animated face.
#pragma once

#include "objects/Animated.h"

// A computed animation phase: Evaluate answers the phase of the object behind animated.
class AnimatedMemberFunc0
{
public:
  // Owners delete bindings through this interface.
  virtual ~AnimatedMemberFunc0() = default;
  // The phase for the object behind animated; 0 for none.
  virtual float Evaluate(const Animated *animated) const = 0;
};

// The binding of Base (an interface evaluated through an Interface pointer) to a constant
// member function of Class without arguments that answers a Result. An object that is not
// a Class (or none) answers Result().
template <class Class, class Result, class Interface, class Base> class MembFunc0 : public Base
{
public:
  using Function = Result (Class::*)() const;
  explicit MembFunc0(Function function) : _function(function) {}

  Result Evaluate(const Interface *object) const override
  {
    const Class *target = dynamic_cast<const Class *>(object);
    return target && _function ? (target->*_function)() : Result();
  }

private:
  Function _function; // the member function; virtual ones resolve through the object
};
