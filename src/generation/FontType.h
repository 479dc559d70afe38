#pragma once

// How a caller classifies a line for the generation log.
enum TFontType { ftError, ftSuccess, ftNormal };
