// SliceLevelEntry: which entry of the slice level file a stored slice level plays. The
// stored level grows by one with every win and nothing bounds it, so past the last entry
// the game keeps going with the last twenty levels in turn (never reading past the file).
#pragma once

namespace zm {

// storedLevel is 1-based as the slice store keeps it; the result is a 0-based entry index,
// or -1 when the file has no entries. Levels below 1 play the first entry.
constexpr int sliceLevelEntry(int storedLevel, int entryCount) {
    if (entryCount <= 0) return -1;
    if (storedLevel < 1) return 0;
    if (storedLevel <= entryCount) return storedLevel - 1;
    int loop = entryCount < 20 ? entryCount : 20;
    return entryCount - loop + (storedLevel - entryCount - 1) % loop;
}

}  // namespace zm
