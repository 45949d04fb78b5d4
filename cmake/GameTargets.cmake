# Helpers shared by every CMakeLists of the project.
#
#   game_library(<name> SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
#   game_executable(<name> SOURCES ... [DEPS ...])
#   game_test(<name> SOURCES ... [DEPS ...])      GoogleTest program, registered with ctest
#   game_test_costs(<name> <suite> <seconds> ...) what its slow suites' (or cases') cost, for ctest's order
#   game_bench(<name> SOURCES ... [DEPS ...])     Google Benchmark program
#   game_add_subdirectories()                     every child folder that has a CMakeLists.txt
#
# Every library exposes the src/ root, so includes read "sim/FP.h", "platform/engine/...".

function(game_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Wunused -Woverloaded-virtual
    -Wimplicit-fallthrough $<$<CONFIG:Debug,RelWithDebInfo>:-Werror=undef>)
  # Developer-only code reads `#if GAME_DEV_BUILD` from core/DevBuild.h: with -Werror=undef a file
  # that forgets the include fails in the debug and sanitizer trees instead of quietly leaving
  # that code out. The release tree keeps its flags as they are, so that switching it to a
  # developer build compiles again only the files that include the header.
  if(GAME_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # GCC 12 at -O3 reports overlapping copies inside std::string's own concatenation and
  # uninitialised reads of moved std::variant storage (known false positives of that release,
  # quiet in later ones); the sanitizer build's -O1 with asserts on reports the second too.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-Wno-restrict -Wno-maybe-uninitialized>
                                             $<$<CONFIG:RelWithDebInfo>:-Wno-maybe-uninitialized>)
  endif()
endfunction()

# Test files of one program share most of their headers and template instances: compiled a few
# at a time as one unit, a program costs about a third of the compile time. File-local helpers
# of the files of one program must therefore not share a name (see docs/conventions.md); the
# files below (or every file of a folder ending in /) still do, or pull in headers that clash,
# and are compiled alone; DependencyFileTest joined to its neighbours meets a false GCC 12
# -Wstringop-overflow in the sanitizer build.
set(GAME_UNITY_ALONE
  tests/battle/ai/MoveTasksTest.cpp
  tests/battle/characters/InputControllerTest.cpp
  tests/battle/skills/BaseSkillTest.cpp
  tests/battle/skills/ComboAndStreakTest.cpp
  tests/battle/skills/SkillConditionsTest.cpp
  tests/battle/skills/SkillContainerTest.cpp
  tests/battle/tasks/TaskManagerTest.cpp
  tests/battle/weapons/CastItemsTest.cpp
  tests/battle/weapons/SkillAreaDamageTest.cpp
  tests/server/devserver/
  tests/startup/bundles/DependencyFileTest.cpp
  tests/sim/broadphase/FastPhysicsPassTest.cpp
  tests/sim/broadphase/FastPhysicsTriggerTest.cpp
  tests/sim/broadphase/TwoPeersTest.cpp
  tests/sim/math/FPReferenceOutputsTest.cpp
  tests/sim/math/TDVector2Test.cpp
  tests/sim/physics/FixtureTest.cpp)
# The libraries are unity-built too, with their own exceptions.
# The next files define a class declared in a header (or nested in one) that may hold a
# file-local type, which GCC accepts only in the file being compiled, not in one included into
# a unit (-Wsubobject-linkage); the coroutines of GuideNotification.cpp, GuidePrologue.cpp,
# GuideUnlockTours.cpp, InputDialogs.cpp and Memoirs.cpp keep file-local types in their frames
# likewise.
list(APPEND GAME_UNITY_ALONE
  server/devserver/channel/ChannelService.cpp
  server/devserver/gameserver/AccountStore.cpp
  src/app/DevScreens.cpp
  src/app/GuideRun.cpp
  src/app/RunBattle.cpp
  src/app/WaitingRoom.cpp
  src/battle/ai/tree/BehaviorManager.cpp
  src/battle/characters/CastDamage.cpp
  src/battle/skills/MoveSkill.cpp
  src/net/core/RecordArena.cpp
  src/platform/physics2d/PredictionWorld.cpp
  src/platform/room/NuvonPeer.cpp
  src/sim/physics/TDPhysics2D.cpp
  src/ui/cards/CardCollection.cpp
  src/ui/cards/CardMagicBox.cpp
  src/ui/guide/GuideNotification.cpp
  src/ui/guide/GuidePrologue.cpp
  src/ui/guide/GuideUnlockTours.cpp
  src/ui/guide/InputDialogs.cpp
  src/ui/hero/SkinWindow.cpp
  src/ui/hud/UIGameMiniMap.cpp
  src/ui/settings/Memoirs.cpp)
# The files of the dev server and the tools below still share a file-local helper's name (an
# anonymous-namespace function, constant or type, or a static function) with another file of
# their target and are compiled alone until the helper is renamed or moved to a shared header.
list(APPEND GAME_UNITY_ALONE
  server/devserver/channel/ChannelEndpoint.cpp
  server/devserver/channel/PaymentWebApi.cpp
  server/devserver/gameserver/AnniversaryHandlers.cpp
  server/devserver/gameserver/AppearanceHandlers.cpp
  server/devserver/gameserver/CardPoolHandlers.cpp
  server/devserver/gameserver/ClimbHandlers.cpp
  server/devserver/gameserver/EventHandlers.cpp
  server/devserver/gameserver/FireBookHandlers.cpp
  server/devserver/gameserver/GiftPassHandlers.cpp
  server/devserver/gameserver/Handlers.cpp
  server/devserver/gameserver/HeroRecords.cpp
  server/devserver/gameserver/InviteHandlers.cpp
  server/devserver/gameserver/MailSignHandlers.cpp
  server/devserver/gameserver/PlayerHandlers.cpp
  server/devserver/gameserver/ServerConfig.cpp
  server/devserver/gameserver/ShopHandlers.cpp
  server/devserver/gameserver/TaskHandlers.cpp
  server/devserver/gameserver/TransferHandlers.cpp
  tools/bundlebuild/main.cpp
  tools/bundlebuild/terrain_main.cpp
  tools/contentcheck/ContentCheck.cpp
  tools/contentcheck/SceneRefs.cpp
  tools/contentcheck/Terms.cpp)

function(game_unity target batch)
  if(NOT GAME_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    cmake_path(GET path PARENT_PATH folder)
    if(path IN_LIST GAME_UNITY_ALONE OR "${folder}/" IN_LIST GAME_UNITY_ALONE)
      set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# game_pixel_loops(SOURCE...): per-pixel loops compiled optimised in the debug tree too. At -O0 the
# software rasterizer and the PNG encoder take most of a window client's frame, and the window tests
# count their input in frames: a debug client drawing 7 frames a second makes each of them minutes.
# The files stay out of unity batches so the option applies to them alone.
function(game_pixel_loops)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES COMPILE_OPTIONS "$<$<CONFIG:Debug>:-O2>" SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

function(game_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(GAME_SHARED_LIBS)
    add_library(${name} SHARED ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  game_warnings(${name})
  if(GAME_UNITY_LIBRARIES)
    game_unity(${name} ${GAME_UNITY_LIBRARY_BATCH_SIZE})
  endif()
endfunction()

function(game_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  game_warnings(${name})
endfunction()

# A debug tree's test and benchmark programs carry line tables only (GAME_TEST_DEBUG_INFO, -g1):
# full debug information of their own code was about a sixth of their compile time. Backtraces
# and breakpoints by file and line still work there; the libraries they test keep the preset's
# full -g, so a debugger shows their variables and types. -DGAME_TEST_DEBUG_INFO=-g gives the
# programs' own variables back.
function(game_test_debug_info target)
  if(GAME_TEST_DEBUG_INFO)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:${GAME_TEST_DEBUG_INFO}>)
  endif()
endfunction()

# The test programs share one precompiled header of the standard, GoogleTest and JSON headers
# almost every test file reads (GAME_TEST_PCH). It is built once, by a program of its own that
# has the test programs' flags and nothing else to wait for, so no test file waits for a
# library to build it; a program whose flags differ fails on -Winvalid-pch instead of quietly
# parsing the headers again.
# ccache caches a file compiled with a precompiled header only when GCC's preprocessed text names
# the header (-fpch-preprocess); clang's header must not record the time it was built
# (-fno-pch-timestamp), or one cached in another clone is refused as older than its headers.
# SDL2's programs get _REENTRANT from its package, and a header is used only where the same
# macros are defined: every test program defines it (the C++ compiler's _GNU_SOURCE already asks
# for everything it would).
function(game_test_pch_cacheable target)
  target_compile_definitions(${target} PRIVATE _REENTRANT)
  if(CCACHE_PROGRAM AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -fpch-preprocess)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_compile_options(${target} PRIVATE -Xclang -fno-pch-timestamp)
  endif()
endfunction()

function(game_test_pch_host)
  if(NOT GAME_TEST_PCH)
    return()
  endif()
  add_executable(game_test_pch ${PROJECT_SOURCE_DIR}/tests/common/PrecompiledHeaders.cpp)
  target_link_libraries(game_test_pch PRIVATE GTest::gtest GTest::gtest_main)
  game_warnings(game_test_pch)
  game_test_debug_info(game_test_pch)
  game_test_pch_cacheable(game_test_pch)
  target_precompile_headers(game_test_pch PRIVATE
    <algorithm> <array> <chrono> <cstdint> <filesystem> <fstream> <functional> <map> <memory>
    <optional> <set> <sstream> <string> <string_view> <unordered_map> <variant> <vector>
    <gtest/gtest.h> <nlohmann/json.hpp>)
endfunction()

function(game_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  # core_treepaths: the build tree and checkout of tests/common/TreePaths.h.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} core_treepaths GTest::gtest GTest::gtest_main GTest::gmock)
  game_warnings(${name})
  game_test_debug_info(${name})
  if(GAME_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM game_test_pch)
    game_test_pch_cacheable(${name})
  endif()
  game_unity(${name} ${GAME_UNITY_BATCH_SIZE})
  gtest_discover_tests(${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
    # Tests run in the source folder: their save files go to the build tree instead.
    PROPERTIES ENVIRONMENT "GAME_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               ENVIRONMENT_MODIFICATION "GAME_PERSISTENT_DATA_PATH=set:${CMAKE_BINARY_DIR}/test-data/${name}")
endfunction()

# game_test_costs(<test program> <suite or Suite.Case> <seconds> ...): ctest starts the costliest
# cases first; a case of minutes started last keeps the whole run waiting for it. The cases of
# each suite named get its cost, a case named its own. ctest orders by these in every run, not
# only in a fresh tree: a case's COST wins over the times it recorded (and the average it writes
# to CTestCostData.txt drifts towards the COST), so the figures rank the cases rather than time them.
function(game_test_costs program)
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${program}_costs.cmake)
  file(WRITE ${script} "set(_costs ${ARGN})\n"
    "foreach(_case IN LISTS ${program}_TESTS)\n"
    "  list(FIND _costs \"\${_case}\" _at)\n"
    "  if(_at EQUAL -1)\n"
    "    string(REGEX MATCH \"^[^.]*\" _suite \"\${_case}\")\n"
    "    list(FIND _costs \"\${_suite}\" _at)\n"
    "  endif()\n"
    "  if(_at GREATER -1)\n"
    "    math(EXPR _at \"\${_at} + 1\")\n"
    "    list(GET _costs \${_at} _cost)\n"
    "    set_tests_properties(\"\${_case}\" PROPERTIES COST \${_cost})\n"
    "  endif()\n"
    "endforeach()\n")
  # Read after the cases the program lists (gtest_discover_tests added its file before).
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

function(game_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # tests/ for the shared test support the benchmarks read too (common/TreePaths.h).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} core_treepaths benchmark::benchmark)
  game_warnings(${name})
  game_test_debug_info(${name})
endfunction()

# game_shared_links_like_static(): a shared library's private links do not reach the programs
# that link it, but code across the project (test programs above all) calls into libraries it
# reaches only through another's private links, as a static build allows. Passes every library's
# links on link-only, as CMake does for static libraries; run once all targets exist.
function(game_shared_links_like_static)
  set(dirs ${PROJECT_SOURCE_DIR})
  while(dirs)
    list(POP_FRONT dirs dir)
    get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    list(APPEND dirs ${children})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(links ${target} LINK_LIBRARIES)
      if(type STREQUAL "SHARED_LIBRARY" AND links)
        foreach(link IN LISTS links)
          set_property(TARGET ${target} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "$<LINK_ONLY:${link}>")
        endforeach()
      endif()
    endforeach()
  endwhile()
endfunction()

macro(game_add_subdirectories)
  file(GLOB _game_children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT _game_children)
  foreach(_child IN LISTS _game_children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${_child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_child}/CMakeLists.txt)
      add_subdirectory(${_child})
    endif()
  endforeach()
endmacro()

# game_ui_bindings(<target> OUT <dir> ROOT <dir> TEMPLATES ...): custom target that writes the
# widget bindings of the templates with uibindgen, one header <dir>/ui/bind/<Name>.h each
# (docs/content.md, "UI templates and their widget ids"). Only headers whose text changed are
# rewritten; the stamp keeps Ninja from running it again.
function(game_ui_bindings target)
  cmake_parse_arguments(ARG "" "OUT;ROOT" "TEMPLATES" ${ARGN})
  set(headers)
  foreach(template IN LISTS ARG_TEMPLATES)
    get_filename_component(name ${template} NAME_WE)
    list(APPEND headers ${ARG_OUT}/ui/bind/${name}.h)
  endforeach()
  # The shared slots' headers (tools/uibindgen, kSharedSlots).
  list(APPEND headers ${ARG_OUT}/ui/bind/GoodsSlot.h ${ARG_OUT}/ui/bind/BenefitColumn.h ${ARG_OUT}/ui/bind/BenefitRow.h)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${headers}
    COMMAND uibindgen --out ${ARG_OUT} --root ${ARG_ROOT} ${ARG_TEMPLATES}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS uibindgen ${ARG_TEMPLATES}
    COMMENT "uibindgen: widget bindings of ${target}"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${stamp})
endfunction()
