// The slice store's part of the launch (declared beside GlobalStatic, which calls it).
#include "game/shell/GlobalStatic.h"
#include "game/slice/GlobalData.h"

void LoadSliceStore() {
    GlobalData::instance()->LoadPlayerData();
}
