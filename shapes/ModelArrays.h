// The array encodings of the binarized model file beyond the plain and condensed forms
// that SerializeBinStream::TransferArray and CondensedArray::Serialize carry: the older
// forms of normals, tangents and texture coordinates (read and converted to the packed
// forms kept in memory), the passed-over arrays, and the turns and sign fixes applied to
// packed normals.
#pragma once

#include "core/AutoArray.h"
#include "shapes/CondensedArray.h"
#include "shapes/PackNormal.h"
#include "shapes/VertexTable.h"

#include <cstdint>

class SerializeBinStream;

// Reads a texture-coordinate set stored as float (U, V) pairs in the condensed form and
// quantizes it into set; false (set emptied, error 4 on the stream) when the data is bad.
bool LoadLegacyUVSet(SerializeBinStream &stream, UVSet &set);
// Reads normals stored as three floats in the condensed form into packed normals.
bool LoadLegacyNormals(SerializeBinStream &stream, CondensedArray<PackedNormal> &normals);
// Reads tangents stored as two three-float vectors (S then T) per vertex as packed pairs.
bool LoadLegacyTangents(SerializeBinStream &stream, AutoArray<STPair> &tangents);
// Passes over a plain array of 4-byte elements without keeping it. Saving is not possible
// and only logs.
bool SkipIntArray(SerializeBinStream &stream, bool compressed);

// The packed normal turned by 180 degrees about the vertical axis (x and z negated).
PackedNormal RotatePackedNormal180(PackedNormal packed);
// The packed normal with its vector negated.
PackedNormal NegatePackedNormal(PackedNormal packed);
// Negates every normal (the condensed value too) and both vectors of every tangent pair:
// the stored sign of one file version was the opposite.
void NegateNormalsAndTangents(VertexTableData &data);
