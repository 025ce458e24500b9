// Sub-skeletons of skinned levels: the bone weights of every vertex, sections split to the
// per-section bone limit, each section's window of the level's sub-skeleton, and the weights
// remapped into those windows (duplicating vertices that two windows see differently).
#include "shapes/Shape.h"

#include "animation/Skeleton.h"
#include "core/AppFrameFunctions.h"

namespace ShapeSubSkeletonsFile
{

// The highest bone index a weight byte can name (255 stands for no bone).
constexpr int32_t MaxByteBone = 254;

void ReportBoneIndex(int32_t index)
{
  ReportLine("SubSkeletonIndex: %d", int(index));
  LogLine("%s", "Error: SubSkeletonIndex out of bounds");
}

bool Contains(const AutoArray<int32_t> &list, int32_t value)
{
  for (int32_t item : list)
    if (item == value)
      return true;
  return false;
}

int32_t ClampedCount(const VertexBoneRefs &refs)
{
  return refs._count < 0 ? 0 : refs._count > VertexBoneRefs::MaxRefs ? VertexBoneRefs::MaxRefs : refs._count;
}

// Same count and the same bones in order (weights are not compared).
bool SameBones(const VertexBoneRefs &a, const VertexBoneRefs &b)
{
  if (ClampedCount(a) != ClampedCount(b))
    return false;
  for (int32_t i = 0; i < ClampedCount(a); i++)
    if (a._refs[i]._bone != b._refs[i]._bone)
      return false;
  return true;
}

// A section being split: its record and the skeleton bones its faces use.
struct SplitSection
{
  using RelocatableTag = void;
  ShapeSection _section;
  AutoArray<int32_t> _bones;
};

// The windows given so far, by start: the largest count and the sections in each.
struct SectionWindow
{
  using RelocatableTag = void;
  int32_t _start = 0;
  int32_t _largest = 0;
  AutoArray<int32_t> _sections;
};

} // namespace ShapeSubSkeletonsFile

void Shape::BuildVertexBoneRefs(const SkeletonSource &source, AutoArray<VertexBoneRefs> &refs)
{
  using namespace ShapeSubSkeletonsFile;
  int32_t n = NVertex();
  refs.Resize(n);
  for (VertexBoneRefs &r : refs)
    r = VertexBoneRefs();
  for (int32_t bone = source.NBones() - 1; bone >= 0; bone--)
  {
    int32_t index = FindNamedSel(source.GetBoneName(bone).Text());
    if (index < 0)
      continue;
    const IndexSelection &points = _namedSelections[index].Points();
    for (int32_t i = 0; i < points.Size(); i++)
    {
      int32_t v = points[i];
      if (v >= n)
        continue;
      VertexBoneRefs &r = refs[v];
      if (source.IsDiscrete() && r._count > 0)
        continue;
      uint8_t weight = points.Weight(i);
      if (bone > MaxByteBone)
      {
        // A byte cannot name the bone: the pair is left out rather than given to the bone
        // of its low byte; the other weights are normalised without it.
        ReportBoneIndex(bone);
        continue;
      }
      if (r._count < VertexBoneRefs::MaxRefs)
      {
        r._refs[r._count++] = VertexBoneRefs::Pair{uint8_t(bone), weight};
        continue;
      }
      int32_t lightest = -1;
      for (int32_t k = 0; k < VertexBoneRefs::MaxRefs; k++)
        if (r._refs[k]._weight < weight && (lightest < 0 || r._refs[k]._weight < r._refs[lightest]._weight))
          lightest = k;
      if (lightest >= 0)
        r._refs[lightest] = VertexBoneRefs::Pair{uint8_t(bone), weight};
    }
  }
  bool single = true;
  for (VertexBoneRefs &r : refs)
  {
    r.Normalize();
    if (r._count > 1)
      single = false;
  }
  SetLevelByte(single ? 1 : 0);
}

bool Shape::PlaceSectionBones(int32_t start, int32_t limit, AutoArray<int32_t> &subSkeletonToSkeleton,
                              const AutoArray<int32_t> &sectionBones, int32_t &minBoneIndex,
                              int32_t &bonesCount)
{
  int32_t length = subSkeletonToSkeleton.Size();
  int32_t free = start + limit - length;
  if (free < 0)
    free = 0;
  int32_t end = start + limit < length ? start + limit : length;
  int32_t highest = start - 1;
  AutoArray<int32_t> missing;
  for (int32_t bone : sectionBones)
  {
    int32_t found = -1;
    for (int32_t i = start; i < end; i++)
      if (subSkeletonToSkeleton[i] == bone)
        found = i;
    if (found >= 0)
    {
      if (found > highest)
        highest = found;
      continue;
    }
    if (missing.Size() >= free)
      return false;
    missing.Add(bone);
  }
  for (int32_t bone : missing)
    highest = subSkeletonToSkeleton.Add(bone);
  minBoneIndex = start;
  bonesCount = highest - start + 1;
  return true;
}

void Shape::CollectFaceBones(const VertexBoneRefs &weights, const AutoArray<int32_t> &sectionBones,
                             AutoArray<int32_t> &newBones, AutoArray<int32_t> &faceBones)
{
  using namespace ShapeSubSkeletonsFile;
  for (int32_t i = 0; i < ClampedCount(weights); i++)
  {
    // A pair without bone needs no place in a window.
    if (weights._refs[i]._bone == VertexBoneRefs::NoBone)
      continue;
    int32_t bone = weights._refs[i]._bone;
    if (!Contains(faceBones, bone))
      faceBones.Add(bone);
    if (!Contains(sectionBones, bone) && !Contains(newBones, bone))
      newBones.Add(bone);
  }
}

void Shape::BuildSubSkeletons(SkeletonSource &source, bool shadowVolume, int32_t boneLimit,
                              const char *modelName, float resolution)
{
  using namespace ShapeSubSkeletonsFile;
  if (boneLimit < 1)
    boneLimit = 1;
  AutoArray<VertexBoneRefs> weights;
  BuildVertexBoneRefs(source, weights);
  AutoArray<VertexNeighbourInfo> neighbours;
  if (shadowVolume)
    BuildVertexNeighbours(weights, neighbours, modelName, resolution);
  int32_t nOriginal = weights.Size();

  // Split the sections where a face would take one past the limit.
  const FaceData *data = Faces().GetData();
  AutoArray<SplitSection> split;
  AutoArray<int32_t> newBones, faceBones;
  for (int32_t s = 0; s < NSections(); s++)
  {
    const ShapeSection &old = GetSection(s);
    SplitSection current;
    current._section = old;
    current._section._minBoneIndex = current._section._bonesCount = 0;
    for (int32_t offset = old._beg; data && offset < old._end && offset < data->Length();
         offset = data->NextFace(offset))
    {
      newBones.Resize(0);
      faceBones.Resize(0);
      for (int32_t k = 0; k < data->FaceSize(offset); k++)
      {
        int32_t v = data->FaceVertex(offset, k);
        if (v >= nOriginal)
          continue;
        CollectFaceBones(weights[v], current._bones, newBones, faceBones);
        if (shadowVolume)
        {
          CollectFaceBones(neighbours[v]._rtwA, current._bones, newBones, faceBones);
          CollectFaceBones(neighbours[v]._rtwB, current._bones, newBones, faceBones);
        }
      }
      if (newBones.Size() + current._bones.Size() > boneLimit && offset > current._section._beg)
      {
        current._section._end = offset;
        split.Add(current);
        current._section._beg = offset;
        current._bones = faceBones;
      }
      else
        for (int32_t bone : newBones)
          current._bones.Add(bone);
    }
    current._section._end = old._end;
    split.Add(current);
  }

  // Give every section a window of the sub-skeleton; sections of one window report the
  // largest bone count of the window.
  _subSkeletonToSkeleton.Clear();
  AutoArray<SectionWindow> windows;
  int32_t currentStart = 0;
  for (int32_t s = 0; s < split.Size(); s++)
  {
    ShapeSection &section = split[s]._section;
    const AutoArray<int32_t> &bones = split[s]._bones;
    bool placed = PlaceSectionBones(currentStart, boneLimit, _subSkeletonToSkeleton, bones,
                                    section._minBoneIndex, section._bonesCount);
    for (int32_t start = 0; !placed && start <= _subSkeletonToSkeleton.Size(); start++)
      if (PlaceSectionBones(start, boneLimit, _subSkeletonToSkeleton, bones, section._minBoneIndex,
                            section._bonesCount))
      {
        placed = true;
        currentStart = start;
      }
    if (!placed)
    {
      // More bones than the limit: a window of its own at the end.
      section._minBoneIndex = currentStart = _subSkeletonToSkeleton.Size();
      for (int32_t bone : bones)
        _subSkeletonToSkeleton.Add(bone);
      section._bonesCount = bones.Size();
    }
    int32_t w = 0;
    while (w < windows.Size() && windows[w]._start != section._minBoneIndex)
      w++;
    if (w == windows.Size())
    {
      windows.Add(SectionWindow());
      windows[w]._start = section._minBoneIndex;
    }
    SectionWindow &window = windows[w];
    if (section._bonesCount > window._largest)
    {
      window._largest = section._bonesCount;
      for (int32_t earlier : window._sections)
        split[earlier]._section._bonesCount = window._largest;
    }
    else
      section._bonesCount = window._largest;
    window._sections.Add(s);
  }

  // Bones that move vertices but no face.
  for (int32_t bone = 0; bone < source.NBones(); bone++)
  {
    int32_t index = FindNamedSel(source.GetBoneName(bone).Text());
    if (index >= 0 && _namedSelections[index].Points().Size() > 0 && !Contains(_subSkeletonToSkeleton, bone))
      _subSkeletonToSkeleton.Add(bone);
  }
  _skeletonToSubSkeleton.Clear();
  _skeletonToSubSkeleton.Resize(source.NBones());
  for (int32_t i = 0; i < _subSkeletonToSkeleton.Size(); i++)
  {
    int32_t bone = _subSkeletonToSkeleton[i];
    if (bone >= 0 && bone < _skeletonToSubSkeleton.Size())
      _skeletonToSubSkeleton[bone].Add(i);
  }
  Ref<Skeleton> skeleton(new Skeleton());
  skeleton->SetSource(&source);
  BuildBoneTree(*skeleton);
  {
    AutoArray<ShapeSection> sections;
    sections.Realloc(split.Size());
    for (const SplitSection &s : split)
      sections.Add(s._section);
    SetSections(sections.Data(), sections.Size());
  }

  if (!HasData())
    return;
  // Remap the weights into each section's window.
  VertexTableData &d = *GetData();
  d._boneRefs.Resize(NVertex());
  if (shadowVolume)
    d._neighbours.Resize(NVertex());
  AutoArray<uint8_t> assigned;
  AutoArray<int32_t> nextDuplicate;
  assigned.Resize(NVertex());
  nextDuplicate.Resize(NVertex());
  for (int32_t i = 0; i < NVertex(); i++)
    assigned[i] = 0, nextDuplicate[i] = -1;
  FaceData *faces = Faces().GetData();
  for (int32_t s = 0; s < NSections(); s++)
  {
    const ShapeSection &section = GetSection(s);
    int32_t lo = section._minBoneIndex, hi = section._minBoneIndex + section._bonesCount - 1;
    for (int32_t offset = section._beg; faces && offset < section._end && offset < faces->Length();
         offset = faces->NextFace(offset))
      for (int32_t k = 0; k < faces->FaceSize(offset); k++)
      {
        int32_t v = faces->FaceVertex(offset, k);
        if (v >= nOriginal)
          continue;
        VertexBoneRefs mapped = MapWeightsToSubSkeleton(weights[v], lo, hi);
        VertexNeighbourInfo mappedNeighbours;
        if (shadowVolume)
        {
          mappedNeighbours = neighbours[v];
          mappedNeighbours._rtwA = MapWeightsToSubSkeleton(neighbours[v]._rtwA, lo, hi);
          mappedNeighbours._rtwB = MapWeightsToSubSkeleton(neighbours[v]._rtwB, lo, hi);
        }
        auto same = [&](int32_t w)
        {
          return SameBones(d._boneRefs[w], mapped) &&
                 (!shadowVolume || (SameBones(d._neighbours[w]._rtwA, mappedNeighbours._rtwA) &&
                                    SameBones(d._neighbours[w]._rtwB, mappedNeighbours._rtwB)));
        };
        auto store = [&](int32_t w)
        {
          d._boneRefs[w] = mapped;
          if (shadowVolume)
            d._neighbours[w] = mappedNeighbours;
        };
        if (!assigned[v])
        {
          store(v);
          assigned[v] = 1;
          continue;
        }
        int32_t last = v, use = -1;
        for (int32_t w = v; w >= 0 && use < 0; w = nextDuplicate[w])
        {
          if (same(w))
            use = w;
          last = w;
        }
        if (use < 0)
        {
          use = DuplicateVertex(v);
          if (use < 0 || use > 0xffff)
            continue; // the face stream cannot name more vertices
          assigned.Resize(NVertex());
          nextDuplicate.Resize(NVertex());
          assigned[use] = 1;
          nextDuplicate[use] = -1;
          nextDuplicate[last] = use;
          if (d._boneRefs.Size() < NVertex())
            d._boneRefs.Resize(NVertex());
          if (shadowVolume && d._neighbours.Size() < NVertex())
            d._neighbours.Resize(NVertex());
          store(use);
        }
        if (use != v)
          faces->SetFaceVertex(offset, k, use);
      }
  }

  // Vertices of no face take the first sub-skeleton entry of each of their bones.
  for (int32_t v = 0; v < nOriginal; v++)
  {
    if (assigned[v])
      continue;
    VertexBoneRefs r = weights[v];
    for (int32_t i = 0; i < ClampedCount(r); i++)
    {
      int32_t bone = r._refs[i]._bone;
      if (bone == VertexBoneRefs::NoBone)
        continue;
      int32_t sub = bone < _skeletonToSubSkeleton.Size() && _skeletonToSubSkeleton[bone].Size() > 0
                        ? _skeletonToSubSkeleton[bone][0]
                        : -1;
      if (sub > MaxByteBone)
        ReportBoneIndex(sub);
      r._refs[i]._bone = sub < 0 || sub > MaxByteBone ? VertexBoneRefs::NoBone : uint8_t(sub);
    }
    d._boneRefs[v] = r;
    if (shadowVolume)
    {
      d._neighbours[v] = neighbours[v];
      d._neighbours[v]._rtwA = r;
      d._neighbours[v]._rtwB = r;
    }
  }
}
