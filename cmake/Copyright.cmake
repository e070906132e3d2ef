# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the package's copyright file (cmake -P, -DIN, -DOFL, -DOUT, -DHOMEPAGE): packaging/copyright.in
# with the fonts' licence whole, as a DEP-5 text: each line indented by one space, an empty one
# written as a lone full stop. The text starts where OFL.txt's own copyright lines end (those
# are the paragraph's Copyright field).
cmake_minimum_required(VERSION 3.20)
file(READ ${OFL} ofl)
string(FIND "${ofl}" "This Font Software is licensed" start)
if(start LESS 0)
  message(FATAL_ERROR "${OFL}: the licence's text was not found")
endif()
string(SUBSTRING "${ofl}" ${start} -1 ofl)
string(STRIP "${ofl}" ofl)
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl "${ofl}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" ofl "${ofl}")  # again for runs of empty lines
string(REPLACE "\n" "\n " FIREWORKS_OFL_TEXT " ${ofl}")
set(FIREWORKS_HOMEPAGE ${HOMEPAGE})
configure_file(${IN} ${OUT} @ONLY)
