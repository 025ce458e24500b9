// Filling a model's roadway face tree from its roadway level.
#include "shapes/RoadwayFaces.h"

#include "shapes/LODShape.h"

void LODShape::InitRoadwayFaces()
{
  Shape *level = Level(_roadwayLevel);
  if (!level)
    return; // callers test for a roadway level first; without one nothing is built
  Ref<RoadwayFaces> faces(new RoadwayFaces());
  _roadwayFaces = faces;
  // The level's box made square, with a thousandth of its side as a border.
  const Vector3P &min = level->Min(), &max = level->Max();
  float d = std::max(max.x - min.x, max.z - min.z);
  float e = 0.001f * d;
  faces->SetSquare(min.x - e, min.z - e, d + 2 * e);
  const FaceData *data = level->Faces().GetData();
  if (!data)
    return;
  int32_t faceIndex = 0;
  for (int32_t s = 0; s < level->NSections(); s++)
  {
    const ShapeSection &section = level->GetSection(s);
    for (int32_t offset = section._beg; offset < section._end && offset + 2 <= data->Length();
         offset = data->NextFace(offset), faceIndex++)
    {
      Vector3P faceMin, faceMax;
      level->FaceBox(offset, faceMin, faceMax);
      RoadwayFace face;
      face._minX = faceMin.x, face._maxX = faceMax.x;
      face._minZ = faceMin.z, face._maxZ = faceMax.z;
      face._faceOffset = offset;
      face._faceIndex = faceIndex;
      face._sectionIndex = s;
      faces->Add(face);
    }
  }
}
