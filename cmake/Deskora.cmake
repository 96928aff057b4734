# Project helpers: every target gets the same flags, every test the same runtime settings.
# Libraries and programs take the sources of their own folder (not of subfolders), so adding
# a class means adding its two files. A helper given an argument it does not know stops the
# configuration: a misspelt keyword would otherwise drop sources or links without a word.

option(DESKORA_WERROR "Treat compiler warnings as errors (CI turns it on)" OFF)
option(DESKORA_SANITIZE "Build everything with AddressSanitizer and UndefinedBehaviorSanitizer; a finding fails the test" OFF)

if(DESKORA_SANITIZE)
    # Global, so that every object of every program is checked, not only the helpers' targets.
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
    # Unoptimized (-O0) with line tables only, in every build type but Debug (which keeps its
    # own flags): the optimizer took half the compile time of the instrumented code, where
    # the suite took a tenth more processor time unoptimized, and a report still names file
    # and line of every frame, as nothing is inlined.
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-O0> $<$<NOT:$<CONFIG:Debug>>:-g1>)
endif()

# An optimized build with debug information (RelWithDebInfo, the build scripts/build.sh makes)
# keeps line tables only, as the sanitized build does: a backtrace, a sanitizer's report and a
# profiler still name function, file and line, and the full information (variables and types,
# for a debugger) took a quarter of the compile time. A Debug build keeps its own.
if(NOT DESKORA_SANITIZE)
    add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)
endif()

# The version, written into the build folder. Only the files that show the version include
# DeskoraVersion.h (by linking deskora_version), so a new number rebuilds those alone.
configure_file(${CMAKE_CURRENT_LIST_DIR}/DeskoraVersion.h.in ${CMAKE_BINARY_DIR}/generated/version/DeskoraVersion.h @ONLY)
add_library(deskora_version INTERFACE)
target_include_directories(deskora_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)

# The headers nearly every source includes are compiled once for each kind of target and
# taken from there, instead of parsed again in each of its sources: most of a source's compile
# time went to Qt's headers. A target takes the set that its links let it include: a test's (its
# own checks and QtTest), one with Qt Widgets for a target that reaches Qt Widgets through its
# links, and one of Qt Core alone for the rest, so that no source of a library without windows
# sees a declaration of the widgets it does not link. A source still includes what it uses: the
# precompiled set only spares the parsing (and where the compiler cannot take it, it parses the
# same headers as text). DESKORA_PRECOMPILE=OFF turns it off.
set(DESKORA_PRECOMPILED_CORE <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash>
    <QList> <QMap> <QObject> <QPointer> <QSet> <QString> <QStringList> <QTimer> <QVariant>
    <algorithm> <functional> <memory> <optional> <utility> <vector>)
set(DESKORA_PRECOMPILED_WIDGETS ${DESKORA_PRECOMPILED_CORE} <QApplication> <QCheckBox>
    <QComboBox> <QDialog> <QGridLayout> <QGroupBox> <QHBoxLayout> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QTableView> <QVBoxLayout> <QWidget>)
# A test's set adds QtTest's headers and those many tests include: QtTest's alone took a test
# source 2 to 3 s of processor time to parse, a quarter of its compile.
set(DESKORA_PRECOMPILED_TEST ${DESKORA_PRECOMPILED_WIDGETS} <QTest> <QSignalSpy> <QTemporaryDir> <QScopeGuard>
    <QProcess> <QTabBar> <QListWidget> <QAction> <QRegularExpression>)

# Stops the configuration when the calling helper was given arguments it does not know.
macro(deskora_refuse_unknown_arguments helper)
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "${helper}: unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    if(ARG_KEYWORDS_MISSING_VALUES)
        message(FATAL_ERROR "${helper}: no value after ${ARG_KEYWORDS_MISSING_VALUES}")
    endif()
endmacro()

option(DESKORA_PRECOMPILE "Compile the Qt and standard headers most sources include once per kind of target" ON)

function(deskora_flags target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    # A call from one function of a library to another of the same library goes to it
    # directly, and may be inlined, instead of through the library's symbol table: no
    # program replaces a function of these libraries from outside. (Clang does so already.)
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-semantic-interposition>)
    if(DESKORA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# This folder's own sources of the given kinds (*.cpp, *.h, ...).
function(deskora_own_sources out)
    set(patterns)
    foreach(ext IN LISTS ARGN)
        list(APPEND patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.${ext})
    endforeach()
    file(GLOB own CONFIGURE_DEPENDS ${patterns})
    if(NOT own)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} holds no source files")
    endif()
    set(${out} ${own} PARENT_SCOPE)
endfunction()

# Every target the helpers make is written down for the dependency check (its kind, folder,
# sources and links), in the order the helpers were called: the order of the floors.
function(deskora_record target kind folder sources public private)
    set(files)
    foreach(src IN LISTS sources)
        if(NOT src)
            continue()
        endif()
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${folder})
        list(APPEND files ${src})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY DESKORA_RECORDED_TARGETS ${target})
    string(CONCAT record
        "set(DESKORA_${target}_KIND ${kind})\n"
        "set(DESKORA_${target}_DIR [[${folder}]])\n"
        "set(DESKORA_${target}_SOURCES [[${files}]])\n"
        "set(DESKORA_${target}_PUBLIC [[${public}]])\n"
        "set(DESKORA_${target}_PRIVATE [[${private}]])\n")
    set_property(GLOBAL PROPERTY DESKORA_RECORD_${target} "${record}")
endfunction()

# Writes what deskora_record gathered into <build folder>/deskora-targets.cmake once the whole
# tree is configured; cmake/CheckDependencies.cmake reads it, so the check sees the build's
# own targets and links and cannot drift from them.
function(deskora_write_target_map)
    get_property(targets GLOBAL PROPERTY DESKORA_RECORDED_TARGETS)
    set(text "# Written by cmake/Deskora.cmake at configure time: the helpers' targets, lowest first.\n")
    string(APPEND text "set(DESKORA_TARGETS [[${targets}]])\n")
    get_property(tests GLOBAL PROPERTY DESKORA_TESTS_OF_TEMPLATES)
    string(APPEND text "set(DESKORA_TESTS_OF_TEMPLATES [[${tests}]])\n")
    foreach(target IN LISTS targets)
        get_property(record GLOBAL PROPERTY DESKORA_RECORD_${target})
        string(APPEND text "${record}")
    endforeach()
    file(WRITE ${CMAKE_BINARY_DIR}/deskora-targets.cmake "${text}")
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL deskora_write_target_map)

# deskora_precompiled(target [PUBLIC libs...] [PRIVATE libs...] | TEST): the target takes the
# precompiled headers of its kind (above). A library records whether its users reach Qt
# Widgets through it (a public link), so that the kind of every later target follows from its
# own links.
function(deskora_precompiled target)
    # An empty PUBLIC or PRIVATE is fine here: a library may link nothing of its own kind.
    cmake_parse_arguments(ARG "TEST;TEST_INSTRUMENTED" "" "PUBLIC;PRIVATE" ${ARGN})
    if(ARG_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "deskora_precompiled(${target}): unknown arguments: ${ARG_UNPARSED_ARGUMENTS}")
    endif()
    set(reaches OFF)
    set(own OFF)
    foreach(lib IN LISTS ARG_PUBLIC ARG_PRIVATE)
        set(widgets OFF)
        if(lib STREQUAL "Qt6::Widgets")
            set(widgets ON)
        elseif(TARGET ${lib})
            get_target_property(widgets ${lib} DESKORA_REACHES_WIDGETS)
        endif()
        if(widgets)
            set(own ON)
            if(lib IN_LIST ARG_PUBLIC)
                set(reaches ON)
            endif()
        endif()
    endforeach()
    set_target_properties(${target} PROPERTIES DESKORA_REACHES_WIDGETS ${reaches})
    if(NOT DESKORA_PRECOMPILE)
        return()
    endif()
    if(ARG_TEST)
        set(kind test)
    elseif(ARG_TEST_INSTRUMENTED)
        set(kind test_instrumented)
    elseif(own)
        set(kind widgets)
    else()
        set(kind core)
    endif()
    deskora_precompiled_set(${kind})
    target_precompile_headers(${target} REUSE_FROM deskora_precompiled_${kind})
endfunction()

# The set of precompiled headers of one kind (above), compiled by a target of no code of its
# own with the flags of the targets that take it (the compiler takes a precompiled header only
# where the flags and definitions it depends on are the same). Made for the first target that
# takes it, so a build compiles no set that none of its targets takes (the plain build of CI
# links most tests from the sanitized build's objects, and the instrumented tests' set is the
# sanitized build's alone).
function(deskora_precompiled_set kind)
    if(TARGET deskora_precompiled_${kind})
        return()
    endif()
    set(empty ${CMAKE_BINARY_DIR}/generated/precompiled/Empty.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "")
    add_library(deskora_precompiled_${kind} OBJECT ${empty})
    # No code, so nothing for moc, uic or rcc either (AUTOMOC's step warned of the empty source).
    set_target_properties(deskora_precompiled_${kind} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
    deskora_flags(deskora_precompiled_${kind})
    if(kind STREQUAL "core")
        target_link_libraries(deskora_precompiled_${kind} PRIVATE Qt6::Core)
        target_precompile_headers(deskora_precompiled_${kind} PRIVATE ${DESKORA_PRECOMPILED_CORE})
    elseif(kind STREQUAL "widgets")
        target_link_libraries(deskora_precompiled_${kind} PRIVATE Qt6::Widgets)
        target_precompile_headers(deskora_precompiled_${kind} PRIVATE ${DESKORA_PRECOMPILED_WIDGETS})
    else()
        target_link_libraries(deskora_precompiled_${kind} PRIVATE Qt6::Widgets Qt6::Test)
        target_precompile_headers(deskora_precompiled_${kind} PRIVATE ${DESKORA_PRECOMPILED_TEST})
        set(of_template OFF)
        if(kind STREQUAL "test_instrumented")
            set(of_template ON)
        endif()
        set_target_properties(deskora_precompiled_${kind} PROPERTIES DESKORA_TEST_OF_TEMPLATE ${of_template})
        deskora_test_checks(deskora_precompiled_${kind})
    endif()
endfunction()

# A program's classes for moc, if any, are declared in its own sources, each of which includes
# the moc output of itself ("tst_x.moc"); no header of a program, test or benchmark declares
# one. So moc runs on those sources alone, without AUTOMOC: AUTOMOC's step for a target passes
# moc every include folder of the target, and moc then read Qt's headers through each test's
# includes, 4 s of processor time a test program for the same output moc gives from the source
# alone (0.1 s); and AUTOMOC's compilation unit for the target held no code. A program whose
# header declares a class for moc stops the configuration: it would need AUTOMOC.
function(deskora_moc_own_sources target)
    set_target_properties(${target} PROPERTIES AUTOMOC OFF AUTOUIC OFF)
    get_target_property(sources ${target} SOURCES)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc)
    foreach(src IN LISTS sources)
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        get_filename_component(ext ${src} LAST_EXT)
        if(NOT ext MATCHES "^\\.(cpp|h)$")
            continue()
        endif()
        file(STRINGS ${src} declares REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(NOT declares)
            continue()
        endif()
        if(ext STREQUAL ".h")
            message(FATAL_ERROR "${target}: ${src} declares a class for moc; a program's classes for moc belong in its sources")
        endif()
        get_filename_component(base ${src} NAME_WE)
        add_custom_command(OUTPUT ${folder}/${base}.moc
            COMMAND Qt6::moc ${src} -o ${folder}/${base}.moc
            DEPENDS ${src} Qt6::moc
            COMMENT "moc ${base}.cpp"
            VERBATIM)
        target_sources(${target} PRIVATE ${folder}/${base}.moc)
        target_include_directories(${target} PRIVATE ${folder})
    endforeach()
endfunction()

# A library's sources are compiled as one unit: the headers they share (Qt's, the precompiled
# set, the library's own) are parsed, instantiated and instrumented once a library instead of
# once a source, which took two thirds of a library's compile time under the sanitizers
# (batches of eight still took a fifth more than one unit). A change to one source compiles its
# whole library again. The sources of one library therefore keep the names of their own file
# scope (anonymous namespaces, statics) apart from one another's; scripts/check-alone.sh checks
# that each changed source still compiles alone. DESKORA_UNITY=OFF compiles each source alone.
option(DESKORA_UNITY "Compile each library's sources as one unit" ON)

function(deskora_unity target)
    if(DESKORA_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
endfunction()

# deskora_add_library(name [SOURCES extra...] [LIBS ...] [PRIVATE_LIBS ...]): a shared library
# of this folder's .cpp/.h/.ui/.qrc files plus any extra sources. LIBS are linked publicly:
# the libraries whose headers this library's own headers include, which every user of it
# needs too. PRIVATE_LIBS are linked privately: the libraries only its .cpp files use, which
# its users do not see. Shared, so that the hundred-odd test programs and the programs each
# load one copy of a library instead of carrying their own: a sanitized build of static
# libraries took 3.5 GB of disk.
function(deskora_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
    deskora_refuse_unknown_arguments("deskora_add_library(${name})")
    deskora_own_sources(own cpp h ui qrc)
    add_library(${name} SHARED ${own} ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    deskora_flags(${name})
    # A library runs its own copy of each function it holds, an inline function or a template's
    # instance of a header too, never the copy of a program that holds one as well: a test
    # compiles the header code it calls itself, uninstrumented under the sanitizers (and at -Og),
    # and its copy would otherwise serve the library's calls. So the code a library runs is the
    # code it was compiled with, checked in the sanitized build and optimized in the plain one.
    # No program replaces a function of these libraries (-fno-semantic-interposition tells the
    # compiler so); data keeps one copy for all (a function's static, a vtable).
    target_link_options(${name} PRIVATE -Wl,-Bsymbolic-functions)
    deskora_precompiled(${name} PUBLIC ${ARG_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    deskora_unity(${name})
    # testsupport's helpers are the tests' own code, not code under test.
    if(NOT name STREQUAL "deskora_testsupport")
        set_property(GLOBAL APPEND PROPERTY DESKORA_LIBRARY_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    deskora_record(${name} library ${CMAKE_CURRENT_SOURCE_DIR} "${own};${ARG_SOURCES}" "${ARG_LIBS}" "${ARG_PRIVATE_LIBS}")
endfunction()

# deskora_add_app(name [SOURCES extra...] [LIBS ...]): a program of this folder's sources,
# built into bin/.
function(deskora_add_app name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    deskora_refuse_unknown_arguments("deskora_add_app(${name})")
    deskora_own_sources(own cpp h qrc)
    add_executable(${name} ${own} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    deskora_flags(${name})
    deskora_precompiled(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    deskora_moc_own_sources(${name})
    deskora_record(${name} program ${CMAKE_CURRENT_SOURCE_DIR} "${own};${ARG_SOURCES}" "" "${ARG_LIBS}")
endfunction()

# deskora_add_help(name page): the program's help page and the stylesheet every help page
# links go beside the program, where Files/Help points by default.
function(deskora_add_help name page)
    cmake_parse_arguments(ARG "" "" "" ${ARGN})
    deskora_refuse_unknown_arguments("deskora_add_help(${name})")
    add_custom_command(TARGET ${name} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${CMAKE_SOURCE_DIR}/help/${page} ${CMAKE_SOURCE_DIR}/help/help.css
                $<TARGET_FILE_DIR:${name}>
        VERBATIM)
endfunction()

# A program of the named sources in <build folder>/<folder>, told where the source tree is
# (DESKORA_SOURCE_DIR, for the files it reads from there: the demo data, golden files, SQL), so
# that it finds them however it is started. Benchmarks and tests are such programs; a test finds
# the build folder's programs through testsupport (BuildTree.h), so that its own object holds
# nothing of one build folder.
function(deskora_source_tree_program name folder helper)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    deskora_refuse_unknown_arguments("${helper}(${name})")
    if(NOT ARG_SOURCES)
        message(FATAL_ERROR "${helper}(${name}): no SOURCES")
    endif()
    set(test OFF)
    set(of_template OFF)
    if(NOT helper STREQUAL "deskora_add_benchmark")
        set(test ON)
        deskora_tests_a_template(of_template ${ARG_SOURCES})
        set_property(GLOBAL APPEND PROPERTY DESKORA_TESTS ${name})
        if(of_template)
            set_property(GLOBAL APPEND PROPERTY DESKORA_TESTS_OF_TEMPLATES ${name})
        endif()
    endif()
    if(DESKORA_TEST_OBJECTS_FROM AND test AND NOT of_template)
        deskora_test_from_objects(${name} ${ARG_SOURCES})
    else()
        add_executable(${name} ${ARG_SOURCES})
        target_compile_definitions(${name} PRIVATE DESKORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
        deskora_flags(${name})
        if(NOT test)
            deskora_precompiled(${name} PRIVATE ${ARG_LIBS})
        elseif(of_template AND DESKORA_SANITIZE)
            deskora_precompiled(${name} TEST_INSTRUMENTED)
        else()
            deskora_precompiled(${name} TEST)
        endif()
        deskora_moc_own_sources(${name})
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${folder}
        DESKORA_TEST_OF_TEMPLATE ${of_template})
    deskora_record(${name} program ${CMAKE_CURRENT_SOURCE_DIR} "${ARG_SOURCES}" "" "${ARG_LIBS}")
endfunction()

# Whether a test is the test of a template: whether one of its own sources includes a header
# of a library (of the folder's own, or by a path) that declares a template. Such a test may
# instantiate the template with types of its own, code that no library holds and that runs
# nowhere else, so the sanitized build instruments it (deskora_test_checks). Every other header
# code a test compiles (the inline functions, in-class bodies and lambdas of nearly every header,
# the templates of headers it reaches through others, such as Outcome.h's Result) is compiled
# into its object uninstrumented and runs unchecked there for the test's own calls, while each
# library runs its own instrumented copies of what it calls (deskora_add_library): counted
# through every include, such code is in all but two of the tests, and all of them
# instrumented would take CI's two builds about 760 s more of processor time (docs/building.md).
# Taken from the sources at configure time, so no list goes stale: a new header with a
# template, or a test of one, is counted the next time the build is configured.
function(deskora_tests_a_template out)
    get_property(libraries GLOBAL PROPERTY DESKORA_LIBRARY_FOLDERS)
    set(found OFF)
    foreach(src IN LISTS ARGN)
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        get_filename_component(dir ${src} DIRECTORY)
        file(STRINGS ${src} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\\.h\"")
        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*" "\\1" name "${line}")
            set(header "")
            get_filename_component(beside ${name} ABSOLUTE BASE_DIR ${dir})
            get_filename_component(folder ${beside} DIRECTORY)
            if(EXISTS ${beside} AND folder IN_LIST libraries)
                set(header ${beside})
            else()
                foreach(library IN LISTS libraries)
                    if(EXISTS ${library}/${name})
                        set(header ${library}/${name})
                        break()
                    endif()
                endforeach()
            endif()
            if(NOT header)
                continue()
            endif()
            file(STRINGS ${header} templates REGEX "^[ \t]*template[ \t]*<" LIMIT_COUNT 1)
            if(templates)
                set(found ON)
                break()
            endif()
        endforeach()
        if(found)
            break()
        endif()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

# A test's own source compiles alike in every build of one source tree (deskora_test_checks:
# at -Og, uninstrumented unless it is the test of a template, nothing of the build folder in
# it), so one build may link another's test objects instead of compiling them again.
# DESKORA_TEST_OBJECTS_FROM names that other build folder of the same sources, built already;
# CI's second build, the plain one, takes the sanitized build's (scripts/test.sh), which spared
# it half its compile time. This folder has no rule that builds those objects: scripts/build.sh
# keeps the setting only for a call that names it, and each build of this folder first checks
# those objects against what the other folder compiled them from, as its ninja recorded it (the
# source and every header it included, cmake/FreshObjects.cmake), and stops at one older than
# any of them: a test whose source or headers were edited since is never run as it was. Once
# they are fresh, a test links its object again whenever it changed.
set(DESKORA_TEST_OBJECTS_FROM "" CACHE PATH "A build folder of the same sources whose test objects the tests link, compiled there already")
function(deskora_test_from_objects name)
    file(RELATIVE_PATH folder ${CMAKE_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR})
    set(objects)
    set(named)
    foreach(src IN LISTS ARGN)
        get_filename_component(src ${src} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
        file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${src})
        if(NOT src MATCHES "\\.cpp$" OR relative MATCHES "^\\.\\.")
            message(FATAL_ERROR "${name}: ${src} is no source of this folder to take an object of")
        endif()
        list(APPEND named ${folder}/CMakeFiles/${name}.dir/${relative}.o)
        list(APPEND objects ${DESKORA_TEST_OBJECTS_FROM}/${folder}/CMakeFiles/${name}.dir/${relative}.o)
    endforeach()
    set_source_files_properties(${objects} PROPERTIES EXTERNAL_OBJECT ON GENERATED ON)
    add_executable(${name} ${objects})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTOUIC OFF LINKER_LANGUAGE CXX)
    # One look at all the objects, at every build: that folder's log of what they were compiled
    # from is read once.
    if(NOT TARGET deskora_fresh_test_objects)
        add_custom_target(deskora_fresh_test_objects
            COMMAND ${CMAKE_COMMAND} -DNINJA=${CMAKE_MAKE_PROGRAM} -DFROM=${DESKORA_TEST_OBJECTS_FROM}
                    "-DOBJECTS=$<TARGET_PROPERTY:deskora_fresh_test_objects,DESKORA_OBJECTS>"
                    -P ${CMAKE_SOURCE_DIR}/cmake/FreshObjects.cmake
            VERBATIM)
    endif()
    set_property(TARGET deskora_fresh_test_objects APPEND PROPERTY DESKORA_OBJECTS ${named})
    add_dependencies(${name} deskora_fresh_test_objects)
endfunction()

# deskora_add_benchmark(name SOURCES ... [LIBS ...]): a timing program, built into bin/ with
# the others but not registered as a test: its figures are read, not passed or failed.
# Several benchmarks may share a folder, so the sources are named. Each is written down in the
# global DESKORA_BENCHMARKS, for the test of their command lines (benchmarks/CMakeLists.txt).
function(deskora_add_benchmark name)
    deskora_source_tree_program(${name} bin deskora_add_benchmark ${ARGN})
    set_property(GLOBAL APPEND PROPERTY DESKORA_BENCHMARKS ${name})
endfunction()

# Run-time settings of every test: headless, a time-out that ends a test hung on a modal window
# nobody answers with QtTest's stack trace, the language of the expected texts; under the
# sanitizers, every finding stops the test, and leaks inside Qt's and fontconfig's own
# libraries are ignored. A test pins its locale through the test fixture (testsupport), so it
# reads the same on a machine of another language. QtTest's watchdog is meant to time each
# function, but Qt 6.4's misses the next function's start when its thread is not scheduled
# between two functions, as on a busy machine, and then times several functions at once (in
# CI, dkmain's journey timed out at 180 s on a function 3 s into its run): its bound is set
# for a whole program, just under ctest's own (deskora_add_test).
set(DESKORA_FUNCTION_TIMEOUT 540000)
set(DESKORA_TEST_ENVIRONMENT
    QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=${DESKORA_FUNCTION_TIMEOUT} LANG=en_US.UTF-8)
if(DESKORA_SANITIZE)
    list(APPEND DESKORA_TEST_ENVIRONMENT
        ASAN_OPTIONS=detect_leaks=1:strict_init_order=1
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0)
endif()

# A test program keeps Qt's own checks (an index out of a list's range, a broken invariant)
# in what it compiles itself, the project's templates among it, in every build type.
function(deskora_test_checks name)
    target_compile_definitions(${name} PRIVATE QT_FORCE_ASSERTS)
    # Qt6::Test defines the test's own build and source folders for QFINDTESTDATA, which no
    # test uses (they find their files through DESKORA_SOURCE_DIR): QtTest's headers test
    # them, so a precompiled QtTest made in one folder did not serve a test of another.
    target_compile_options(${name} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
    # A test's own source is compiled for its compile time, not its speed: the test programs
    # are half of what CI compiles, and their code is checks and waits. It compiles at -Og (-O2
    # took two fifths more than -O0, -Og about as much as -O0), where GCC still follows the flow
    # of values, so that a variable maybe read before it is set (-Wmaybe-uninitialized, which
    # -O0 never reports) is an error under -Werror; in every build, the sanitized one too (where
    # an instrumented test at -Og took about as long as at -O0). Under the sanitizers it is
    # uninstrumented (the instrumentation of its own checks took two fifths of its compile
    # time; the sanitizers' runtime still watches the test's every allocation, a block freed
    # twice, a leak), unless it is the test of a template (deskora_tests_a_template), whose
    # instances of its own types are checked nowhere else. So the object of every other test
    # is the same in every build of the tree, and one build may link another's
    # (deskora_test_from_objects).
    target_compile_options(${name} PRIVATE -Og)
    get_target_property(of_template ${name} DESKORA_TEST_OF_TEMPLATE)
    if(DESKORA_SANITIZE AND NOT of_template)
        target_compile_options(${name} PRIVATE -fno-sanitize=all)
    endif()
endfunction()

# Under CI (CI=true, as its runners set it), which runs the suite as root, a test of several
# users that skips fails: ctest counts a skip as passed, and there it means that a test which
# must run did not. Such a test skips saying "the site's users" (testsupport/SiteUser.h).
set(DESKORA_SITE_USERS_SKIP_FAILS OFF)
if("$ENV{CI}" STREQUAL "true")
    set(DESKORA_SITE_USERS_SKIP_FAILS ON)
endif()

# deskora_add_test(name SOURCES ... [LIBS ...]): a Qt Test program built into tests/ and
# registered with CTest.
function(deskora_add_test name)
    deskora_source_tree_program(${name} tests deskora_add_test ${ARGN} LIBS Qt6::Test deskora_testsupport)
    deskora_test_checks(${name})
    add_test(NAME ${name} COMMAND ${name})
    # A whole program gets ten minutes before it counts as hung: dkmain's journey took close
    # to four under the sanitizers on CI's two cores.
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 ENVIRONMENT "${DESKORA_TEST_ENVIRONMENT}")
    if(DESKORA_SITE_USERS_SKIP_FAILS)
        set_tests_properties(${name} PROPERTIES FAIL_REGULAR_EXPRESSION "SKIP +: [^\n]*the site's users")
    endif()
endfunction()

# The screen sizes the window-manager tests run at: the one they were first written for, and
# sizes where dkmain's main window is resized on showing (wider or higher than twice its own
# size), where a window placed before it is framed has lost its title bar before.
set(DESKORA_WINDOW_MANAGER_SCREENS 1280x1024 1600x1000 1920x1080 1280x1200)

# deskora_add_window_manager_test(name SOURCES ... [LIBS ...] [SCREENS ...]): a Qt Test program
# built into tests/ and registered with CTest to run on an X display of its own under a window
# manager (scripts/tests/with-openbox.sh), where windows get real frames: for how windows are
# placed. It runs once per screen size of DESKORA_WINDOW_MANAGER_SCREENS and of SCREENS (the
# further sizes its windows must fit, a kiosk's small screens say), as <name>_<width>x<height>.
function(deskora_add_window_manager_test name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SCREENS")
    deskora_source_tree_program(${name} tests deskora_add_window_manager_test ${ARG_UNPARSED_ARGUMENTS} LIBS Qt6::Test deskora_testsupport)
    deskora_test_checks(${name})
    set(environment ${DESKORA_TEST_ENVIRONMENT})
    list(REMOVE_ITEM environment QT_QPA_PLATFORM=offscreen)
    foreach(screen IN LISTS DESKORA_WINDOW_MANAGER_SCREENS ARG_SCREENS)
        add_test(NAME ${name}_${screen}
            COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/tests/with-openbox.sh --screen ${screen} $<TARGET_FILE:${name}>)
        # Three programs run: the test, its X server and its window manager. Counted as three
        # of ctest's parallel slots, it shares two cores with one other test when twice as many
        # tests as cores run (as CI runs them), as when each test had a core of its own: how
        # windows are placed hangs on the window manager answering in time.
        set_tests_properties(${name}_${screen} PROPERTIES TIMEOUT 600 ENVIRONMENT "${environment}" PROCESSORS 3)
    endforeach()
endfunction()

# deskora_add_tests([LIBS ...]): one test program per tests/tst_*.cpp of this folder.
function(deskora_add_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    deskora_refuse_unknown_arguments("deskora_add_tests")
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tst_*.cpp)
    if(NOT tests)
        message(FATAL_ERROR "deskora_add_tests: ${CMAKE_CURRENT_SOURCE_DIR}/tests holds no tst_*.cpp")
    endif()
    foreach(src IN LISTS tests)
        get_filename_component(base ${src} NAME_WE)
        deskora_add_test(${base} SOURCES ${src} LIBS ${ARG_LIBS})
    endforeach()
endfunction()
