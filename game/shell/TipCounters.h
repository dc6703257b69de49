// TipCounters: how many more times each of the six tips may be shown. Both modes' stores
// keep them under the same keys of the key-value store ("Tip_0" .. "Tip_5"; 3 showings
// until the player has used them), so both read and write them through this one piece.
#pragma once

class TipCounters {
public:
    static constexpr int kKinds = 6;
    static constexpr int kDefaultShowings = 3;

    // `owner` names the store in the one-line warning about a bad tip index
    // ("GlobalStatic::SetIsTipShow: tip index 6 is not 0..5; ignored").
    explicit TipCounters(const char* owner) : m_owner(owner) {}

    // Reads the six counters from the store (3 for a counter never written).
    void Load();
    // One showing of tip i used: the counter goes down (never below 0) and is written
    // through and flushed. A bad index changes nothing.
    void Use(int i);
    // Showings of tip i left; 0 for a bad index.
    int Left(int i) const;

private:
    bool Valid(int i, const char* what) const;

    const char* m_owner;
    int m_nLeft[kKinds] = {0, 0, 0, 0, 0, 0};
};
