# GoogleTest programs as CTest entries that name what they run, each with a time limit of its
# own, so that a hang costs that limit and names the hung part. The cases are read from the
# sources at configure time (TEST, TEST_F, TEST_P), so listing them needs no run of the program;
# a changed source configures again.
#
#   installui_add_gtest_entries(<target> SOURCES <files...> TIMEOUT <seconds>
#                               [PER suite|test] [PREFIX <text>] [FILTER <regex>]
#                               [ENVIRONMENT <VAR=value...>] [LABELS <labels...>]
#                               [FIXTURES <fixtures...>])
#
# TIMEOUT is the limit of one case. PER test (the default) gives one entry per case, named
# <Suite>.<Case>, with that limit; PER suite one entry per suite, named <Suite>, for programs
# where a process per case costs more than it tells (a Wine start each): the program itself then
# holds every case to the limit (--case_time_limit, tests/win/TestMain.cpp), ending with the
# name of the case that overran, and the entry's own limit is the sum of its cases'.
# FILTER keeps the cases whose "<Suite>.<Case>" matches. ENVIRONMENT runs the program through
# `cmake -E env` (the system language of a Wine run, say). FIXTURES names the CTest fixtures
# (FIXTURES_REQUIRED) the entries need: made by an entry of their own first, ended after them.

# How the Wine test programs are split: a Wine process costs a start of its own.
set(INSTALLUI_WINE_ENTRIES suite CACHE STRING "CTest entries of the Wine test programs: one per test or per suite")

function(installui_add_gtest_entries target)
  cmake_parse_arguments(ARG "" "TIMEOUT;PER;PREFIX;FILTER" "SOURCES;ENVIRONMENT;LABELS;FIXTURES" ${ARGN})
  if(NOT ARG_PER)
    set(ARG_PER test)
  endif()
  set(suites)
  foreach(source IN LISTS ARG_SOURCES)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\(")
    foreach(line IN LISTS lines)
      if(NOT line MATCHES "^[ \t]*(TEST|TEST_F|TEST_P)[ \t]*\\([ \t]*([A-Za-z0-9_]+)[ \t]*,[ \t]*([A-Za-z0-9_]+)")
        continue()
      endif()
      set(suite ${CMAKE_MATCH_2})
      set(case_name "${CMAKE_MATCH_2}.${CMAKE_MATCH_3}")  # a later MATCHES clears CMAKE_MATCH_*
      set(pattern "${case_name}")
      if(CMAKE_MATCH_1 STREQUAL "TEST_P")
        set(pattern "*/${pattern}/*")  # every instantiation
      endif()
      if(ARG_FILTER AND NOT "${case_name}" MATCHES "${ARG_FILTER}")
        continue()
      endif()
      # A disabled case runs only when another test starts it on purpose (a child run, say).
      if("${case_name}" MATCHES "(^|\\.)DISABLED_")
        continue()
      endif()
      list(APPEND suites ${suite})
      list(APPEND cases_${suite} "${pattern}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)

  set(entries)
  foreach(suite IN LISTS suites)
    if(ARG_PER STREQUAL "suite")
      list(JOIN cases_${suite} ":" filter)
      list(LENGTH cases_${suite} count)
      math(EXPR limit "${ARG_TIMEOUT} * ${count} + 30")  # the program ends an overrunning case first
      list(APPEND entries "${suite}|${filter}|${limit}")
    else()
      foreach(pattern IN LISTS cases_${suite})
        string(REGEX REPLACE "^\\*/|/\\*$" "" name "${pattern}")
        list(APPEND entries "${name}|${pattern}|${ARG_TIMEOUT}")
      endforeach()
    endif()
  endforeach()

  set(run ${target})  # a target name: CMake puts the emulator (Wine) in front
  if(ARG_ENVIRONMENT)
    set(run ${CMAKE_COMMAND} -E env ${ARG_ENVIRONMENT} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${target}>)
  endif()
  foreach(entry IN LISTS entries)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 name)
    list(GET entry 1 filter)
    list(GET entry 2 limit)
    set(each)
    if(ARG_PER STREQUAL "suite")
      set(each --case_time_limit=${ARG_TIMEOUT})
    endif()
    add_test(NAME ${ARG_PREFIX}${name} COMMAND ${run} --gtest_filter=${filter} ${each})
    set_tests_properties(${ARG_PREFIX}${name} PROPERTIES TIMEOUT ${limit}
      # A filter that matches nothing passes in GoogleTest: a renamed case must not pass unseen.
      FAIL_REGULAR_EXPRESSION "Running 0 tests")
    if(ARG_LABELS)
      set_tests_properties(${ARG_PREFIX}${name} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
    if(ARG_FIXTURES)
      set_tests_properties(${ARG_PREFIX}${name} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
  endforeach()
endfunction()
