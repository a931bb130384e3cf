#include "core/main/GameMain.h"

int GameMain() { return 0; }
