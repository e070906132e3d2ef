# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the link check on the planted page (FOLDER) and compares what it says with what it must
# say: each broken link once, with its line (links before pictures on a line), and nothing else.
execute_process(COMMAND ${CHECK} . WORKING_DIRECTORY ${FOLDER} OUTPUT_VARIABLE said RESULT_VARIABLE status)
set(expected
"./page.md:8: no-such-page.md names no file
./page.md:8: pictures/missing.png names no file
./page.md:9: other.md#no-such-heading names no heading of other.md
./page.md:9: pictures/missing-too.png names no file
./page.md:10: /etc/hostname is not relative
2 pages, 10 relative links and pictures, 5 broken
")
if(status EQUAL 0)
  message(FATAL_ERROR "the link check passed a page with broken links:\n${said}")
endif()
if(NOT said STREQUAL expected)
  message(FATAL_ERROR "the link check said:\n${said}\nrather than:\n${expected}")
endif()
