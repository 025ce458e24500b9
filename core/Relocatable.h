// The trait that says a type may be moved bit by bit. The growable arrays move their
// elements with memcpy, so they accept only types for which that is safe.
#pragma once

#include <type_traits>

// The tag of a type that must not be moved bit by bit even though it declares a tag (a
// container template whose relocatability depends on its arguments).
struct NotRelocatable;

// True for trivially copyable types and for types that opt in, either by a specialization
// or by declaring "using RelocatableTag = void;". A type opts in when it holds no pointer
// to itself and nothing outside points at the object (handles such as Ref, RefString and
// LLink do; intrusive list links such as TLinkBidir and BaseLink must not). A type that
// declares "using RelocatableTag = NotRelocatable;" opts out.
template <class T, class = void> struct IsRelocatable : std::is_trivially_copyable<T>
{
};

template <class T>
struct IsRelocatable<T, std::void_t<typename T::RelocatableTag>>
    : std::bool_constant<std::is_void_v<typename T::RelocatableTag>>
{
};

template <class T> inline constexpr bool IsRelocatableV = IsRelocatable<T>::value;
