// Short aliases of long host names, given the way file systems with long
// names give them to DOS programs, so that a host entry whose name DOS cannot
// hold can still be named: "my_long_program.bas" answers to MY_LON~1.BAS.
//
// An alias is up to six characters of the name (upper case, the part before
// the last point, with points and characters DOS refuses dropped), "~" and a
// number, and the first three such characters of the last extension; from ~10
// on the name keeps fewer characters, so that its name part stays within
// eight. Leading points do not start an extension (".profile" gives
// PROFIL~1).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// Whether a host name is already a valid 8.3 name: upper-cased, the 8.3
// fold leaves it as it is, and it holds no character DOS refuses in a name
// (blanks, separators, codes below 32, "+,:;<=>[]|*? and a leading point).
bool IsShortName(std::string_view host_name);

// The aliases of the long names among the entries of one folder, by host
// name. The long names are numbered in byte order of their host names, each
// taking the lowest number whose alias no earlier alias and no short name of
// the folder (in any letter case) already has, so the same folder always
// gives the same aliases.
std::map<std::string, std::string> ShortAliases(const std::vector<std::string>& entry_names);

}  // namespace tav
