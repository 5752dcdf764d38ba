#pragma once

#include "common/translationtable.h"

// The translation editor's access to an SQLite message table file.
TranslationTableFiles &DatabaseTranslationTableFiles();
