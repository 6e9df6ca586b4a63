#pragma once

// The selection indexes of the window's lists, used as such.
enum class TLanguage { Uzbek = 0, Russian = 1 };
enum class TTerritory { None = -1, City = 0, District = 1 };
enum class TPolicyTerm { OneYear = 0, ThreeMonths = 1, SixMonths = 2, NineMonths = 3 };
