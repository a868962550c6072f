#include "settings/settings_saved.h"

void settingsSaved(bool) {}
