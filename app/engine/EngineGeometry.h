// Small geometric services of the engine: the packed tangent frame of a textured triangle,
// the split of a direction into two at 45 degrees within a plane, and the snapping of 2D
// coordinates to pixel centres.
#pragma once

#include "app/engine/Draw2DParams.h"
#include "core/Vector3P.h"

#include <cstdint>

// Texture coordinates of a vertex.
struct TexCoord2
{
  float u = 0;
  float v = 0;
};

// The tangent and bitangent of the triangle p0 p1 p2 with texture coordinates uv0 uv1 uv2,
// symmetrized about the unit normal and packed (PackNormal10); bitsU and bitsV are the
// precisions of the texture coordinates. False on a degenerate mapping (the outputs then
// hold the x axis, or the y axis, projected into the normal's plane and its cross product)
// or when the tangents collapse (the outputs are then not written).
bool ComputeTangentFrame(const Vector3P &normal, const Vector3P &p0, const Vector3P &p1, const Vector3P &p2,
                         const TexCoord2 &uv0, const TexCoord2 &uv1, const TexCoord2 &uv2, uint32_t &tangent,
                         uint32_t &bitangent, int32_t bitsU, int32_t bitsV);
// The two unit vectors in the plane perpendicular to the unit axis, 45 degrees to either
// side of the direction's projection into that plane.
void SplitDirection45(const Vector3P &direction, const Vector3P &axis, Vector3P &first, Vector3P &second);
// The pixel centre nearest to value: nearest(value) (ties to even) + 0.5.
float SnapToPixelCentre(float value);
// In place: a float, both coordinates of a point, or its y only.
void SnapToPixelCentreInPlace(float &value);
void SnapPointToPixelCentre(Point2DFloat &point);
void SnapPointYToPixelCentre(Point2DFloat &point);
