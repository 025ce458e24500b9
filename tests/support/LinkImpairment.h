// Test and tool helper: the project's one model of a bad network link. Per direction a
// seeded generator picks the fate of each datagram by its index (loss, a delayed duplicate,
// delay with jitter, hold-and-release reordering, outage windows, a flipped byte,
// truncation) and counts every fate. Datagram bytes go in, due datagrams come out; the
// caller supplies the time, so the model runs on a test clock or on the real one alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

// What can happen to the datagrams of one direction; shares are 0 to 1, times µs.
struct ImpairmentProfile
{
  double _loss = 0;               // share of datagrams dropped
  double _duplicate = 0;          // share delivered a second time, later
  double _reorder = 0;            // share held back until the next datagram has passed
  double _flip = 0;               // share with one byte changed
  double _truncate = 0;           // share cut short
  uint64_t _delay = 0;            // one-way delay of every datagram
  uint64_t _jitter = 0;           // extra delay, uniform from 0 to this
  uint64_t _duplicateDelay = 30000; // how much later the copy of a duplicate arrives
  uint64_t _holdLimit = 300000;   // a held datagram leaves at the latest after this
  std::vector<std::pair<uint64_t, uint64_t>> _outages; // [from, to): everything sent inside is lost
};

// The fates of one datagram (several may apply).
enum ImpairmentFate : uint32_t
{
  FateDelivered = 1,
  FateLost = 2,
  FateOutage = 4,
  FateDuplicated = 8,
  FateDelayed = 16,
  FateReordered = 32,
  FateFlipped = 64,
  FateTruncated = 128,
};

// Counts of each fate in one direction.
struct ImpairmentCounts
{
  uint64_t _submitted = 0, _delivered = 0, _lost = 0, _outage = 0, _duplicated = 0, _delayed = 0, _reordered = 0,
           _flipped = 0, _truncated = 0;
};

class ImpairedDirection
{
public:
  // name and seed are printed, so a failing run can be repeated with the same fates.
  ImpairedDirection(const char *name, const ImpairmentProfile &profile, uint64_t seed)
      : _profile(profile), _seed(seed)
  {
    std::fprintf(stderr, "impairment %s: seed %llu\n", name, static_cast<unsigned long long>(seed));
  }

  // Takes a datagram sent at time now; answers its fates.
  uint32_t Submit(const uint8_t *data, size_t size, uint64_t now)
  {
    uint64_t index = _counts._submitted++;
    uint64_t state = _seed ^ (index * 0x9E3779B97F4A7C15ull);
    auto uniform = [&state]() { return double(Mix(state) >> 11) * (1.0 / 9007199254740992.0); };
    double loss = uniform(), duplicate = uniform(), reorder = uniform(), flip = uniform(), truncate = uniform();
    double jitter = uniform(), where = uniform(), value = uniform();
    ReleaseHeld(now, false);
    for (const auto &window : _profile._outages)
      if (now >= window.first && now < window.second)
      {
        _counts._outage++;
        return FateOutage;
      }
    if (loss < _profile._loss)
    {
      _counts._lost++;
      return FateLost;
    }
    uint32_t fate = FateDelivered;
    std::vector<uint8_t> bytes(data, data + size);
    if (flip < _profile._flip && !bytes.empty())
    {
      bytes[size_t(where * double(bytes.size()))] ^= uint8_t(1 + uint32_t(value * 255.0));
      fate |= FateFlipped;
      _counts._flipped++;
    }
    else if (truncate < _profile._truncate && !bytes.empty())
    {
      bytes.resize(size_t(where * double(bytes.size())));
      fate |= FateTruncated;
      _counts._truncated++;
    }
    uint64_t due = now + _profile._delay;
    if (_profile._jitter)
    {
      due += uint64_t(jitter * double(_profile._jitter));
      fate |= FateDelayed;
      _counts._delayed++;
    }
    if (duplicate < _profile._duplicate)
    {
      Schedule(due + _profile._duplicateDelay, bytes);
      fate |= FateDuplicated;
      _counts._duplicated++;
    }
    if (reorder < _profile._reorder && _held.empty())
    {
      _held = std::move(bytes);
      _heldSince = now;
      _hasHeld = true;
      _counts._reordered++;
      return fate | FateReordered;
    }
    Schedule(due, bytes);
    _counts._delivered++;
    // A held datagram follows the one that overtook it.
    if (_hasHeld)
    {
      Schedule(due + 1, _held);
      _counts._delivered++;
      _held.clear();
      _hasHeld = false;
    }
    return fate;
  }

  // Moves the datagrams due at or before now into out, in the order they become due.
  void TakeDue(uint64_t now, std::vector<std::vector<uint8_t>> &out)
  {
    ReleaseHeld(now, false);
    while (!_pending.empty() && _pending.begin()->first.first <= now)
    {
      out.push_back(std::move(_pending.begin()->second));
      _pending.erase(_pending.begin());
    }
  }

  // Whether datagrams are still on their way (or held).
  bool HasPending() const { return !_pending.empty() || _hasHeld; }
  const ImpairmentCounts &GetCounts() const { return _counts; }
  uint64_t GetSeed() const { return _seed; }

private:
  // SplitMix64 step: the next well-mixed value of state.
  static uint64_t Mix(uint64_t &state)
  {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void Schedule(uint64_t due, const std::vector<uint8_t> &bytes) { _pending.emplace(std::make_pair(due, _order++), bytes); }
  void ReleaseHeld(uint64_t now, bool always)
  {
    if (_hasHeld && (always || now >= _heldSince + _profile._holdLimit))
    {
      Schedule(now + _profile._delay, _held);
      _counts._delivered++;
      _held.clear();
      _hasHeld = false;
    }
  }

  ImpairmentProfile _profile;
  uint64_t _seed;
  ImpairmentCounts _counts;
  std::map<std::pair<uint64_t, uint64_t>, std::vector<uint8_t>> _pending; // (due, order) -> bytes
  uint64_t _order = 0;
  std::vector<uint8_t> _held;
  uint64_t _heldSince = 0;
  bool _hasHeld = false;
};
