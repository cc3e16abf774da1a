# The layers of the house, checked: every #include "..." under src/ and
# tools/ must stay inside its own folder or reach one its folder may use.
# The table of folders and what each may use is the one in DESIGN.md
# ("## Layers"), read here, so the document and the check cannot drift apart.
#
#   cmake -DROOT=<repository> [-DTABLE=<file with the table>] -P check_layers.cmake
#
# A file belongs to the longest folder of the table that holds it (a
# sub-folder with a row of its own is a layer of its own). A folder may use
# only folders listed above it, so the layers have no cycle.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
    message(FATAL_ERROR "check_layers: ROOT is not set")
endif()
if(NOT TABLE)
    set(TABLE ${ROOT}/DESIGN.md)
endif()

# --- the table ---

file(STRINGS ${TABLE} lines REGEX "^(#|\\| *`)")
set(in_layers FALSE)
set(folders "")
set(problems "")
foreach(line IN LISTS lines)
    if(line MATCHES "^#")
        if(line MATCHES "^## Layers")
            set(in_layers TRUE)
        else()
            set(in_layers FALSE)
        endif()
        continue()
    endif()
    if(NOT in_layers OR NOT line MATCHES "^\\| *`([a-z_/]+)/?` *\\|([^|]*)\\|")
        continue()
    endif()
    set(folder ${CMAKE_MATCH_1})
    set(uses_cell "${CMAKE_MATCH_2}")
    string(REGEX REPLACE "/$" "" folder ${folder})
    string(REGEX MATCHALL "`[a-z_/]+`" uses "${uses_cell}")
    set(allowed "")
    foreach(use IN LISTS uses)
        string(REGEX REPLACE "^`(.*)`$" "src/\\1" use ${use})
        string(REGEX REPLACE "/$" "" use ${use})
        if(NOT use IN_LIST folders)
            list(APPEND problems
                 "the table lets ${folder} use ${use}, which is not a folder above it")
        endif()
        list(APPEND allowed ${use})
    endforeach()
    string(MAKE_C_IDENTIFIER "${folder}" key)
    set(allowed_${key} ${allowed})
    list(APPEND folders ${folder})
endforeach()
if(NOT folders)
    message(FATAL_ERROR "check_layers: no layers table under \"## Layers\" in ${TABLE}")
endif()

# The folder of the table that holds `path` (relative to ROOT), or "".
function(layer_of path result)
    set(best "")
    set(best_length 0)
    foreach(folder IN LISTS folders)
        string(FIND "${path}" "${folder}/" at)
        string(LENGTH "${folder}" length)
        if(at EQUAL 0 AND length GREATER best_length)
            set(best ${folder})
            set(best_length ${length})
        endif()
    endforeach()
    set(${result} "${best}" PARENT_SCOPE)
endfunction()

# --- the includes ---

file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
list(SORT sources)
set(checked 0)
foreach(source IN LISTS sources)
    layer_of(${source} from)
    if(from STREQUAL "")
        list(APPEND problems "${source} lies in no folder of the layers table")
        continue()
    endif()
    string(MAKE_C_IDENTIFIER "${from}" key)
    file(STRINGS ${ROOT}/${source} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" included "${line}")
        # Headers are named from src/; the tools also name their own from tools/.
        if(EXISTS ${ROOT}/src/${included})
            layer_of(src/${included} to)
        elseif(EXISTS ${ROOT}/tools/${included})
            layer_of(tools/${included} to)
        else()
            continue()
        endif()
        math(EXPR checked "${checked} + 1")
        # A header outside every folder of the table is reported as such.
        if(to STREQUAL "" OR to STREQUAL from OR to IN_LIST allowed_${key})
            continue()
        endif()
        list(APPEND problems "${source} includes \"${included}\": ${from} may not use ${to}")
    endforeach()
endforeach()

if(problems)
    list(LENGTH problems count)
    string(REPLACE ";" "\n  " listed "${problems}")
    message(FATAL_ERROR "Breaks of the layers (see \"Layers\" in DESIGN.md), ${count} in all:\n  ${listed}")
endif()
list(LENGTH folders layer_count)
message(STATUS "layers: ${checked} includes across ${layer_count} folders keep to the table")
