#include "lists/lists_saved.h"

void listsSaved(bool) {}
