# Helpers that turn the folder layout into targets, so adding a file needs no CMake edit.
#   src/<sub>/*.cpp          -> duvcid_<sub>     (core, no widgets)
#   src/<sub>/widgets/*.cpp  -> duvcid_<sub>_ui  (windows)
#   tests/<sub>/*.cpp        -> test_<sub>       (GoogleTest, run by ctest)

set(DUVCID_PCH_HEADERS <QByteArray> <QString> <QStringList> <QList> <QObject> <QFile> <QDir> <QDateTime>)

function(duvcid_core_library sub)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${sub}/*.cpp ${CMAKE_SOURCE_DIR}/src/${sub}/*.h)
    list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(duvcid_${sub} STATIC ${sources})
    target_include_directories(duvcid_${sub} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(duvcid_${sub} PUBLIC ${ARG_LIBS})
    target_precompile_headers(duvcid_${sub} PRIVATE ${DUVCID_PCH_HEADERS})
endfunction()

function(duvcid_ui_library sub)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${sub}/widgets/*.cpp ${CMAKE_SOURCE_DIR}/src/${sub}/widgets/*.h)
    if(NOT sources)
        set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(duvcid_${sub}_ui STATIC ${sources})
    target_include_directories(duvcid_${sub}_ui PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(duvcid_${sub}_ui PUBLIC ${ARG_LIBS} Qt6::Widgets Qt6::PrintSupport)
    target_precompile_headers(duvcid_${sub}_ui PRIVATE ${DUVCID_PCH_HEADERS} <QWidget>)
endfunction()

# A GoogleTest binary from tests/<dir>/*.cpp; its main starts an offscreen QApplication.
# POSTGRES: the tests share the PostgreSQL server of the "postgres" fixture (tests/CMakeLists.txt).
function(duvcid_test name dir)
    cmake_parse_arguments(ARG "POSTGRES" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*.cpp)
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE duvcid_test_support ${ARG_LIBS})
    target_precompile_headers(${name} PRIVATE ${DUVCID_PCH_HEADERS} <gtest/gtest.h>)
    set(postgres_properties)
    if(ARG_POSTGRES)
        set(postgres_properties FIXTURES_REQUIRED postgres
            ENVIRONMENT_MODIFICATION "DUVCID_TEST_POSTGRES=set:${DUVCID_TEST_POSTGRES_STATE}")
    endif()
    gtest_discover_tests(${name}
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 120 ${postgres_properties})
endfunction()
