#pragma once
// The texts of the localization errors and the name reported while no language is active.

namespace QLocalRConsts {
inline constexpr char SIndexOutOfBounds[] = "Index out of bounds (%d)";
inline constexpr char SReadOnlySource[] = "Cannot write to source file (ReadOnly = True)!";
inline constexpr char SSourceNotSpecified[] = "Language source must be specified!";
inline constexpr char SOwnerNotSpecified[] = "Owner is not specified!";
inline constexpr char SAlreadyContainsInstance[] = "'%s' already contains instance of %s class!";
inline constexpr char SDefaultLanguageName[] = "Default";
} // namespace QLocalRConsts
