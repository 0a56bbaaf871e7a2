# `pavex gui` started without a database opens the one opened last; when
# that cannot be opened any more, it says so and opens the demo database.
# Run as cmake -DPAVEX=... -DXVFB_RUN=... -DWORK=... -P last_database_test.cmake.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/config/pavex ${WORK}/data)
file(WRITE ${WORK}/config/pavex/gui.conf "[database]\nlast=odbc:DRIVER={NoSuchDriver};\n")
set(ENV{XDG_CONFIG_HOME} ${WORK}/config)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{PAVEX_REGISTRY} ${WORK}/registry)
# The window stays open until it is closed; the run is ended after a while.
execute_process(COMMAND timeout 8 ${XVFB_RUN} -a ${PAVEX} gui
                ERROR_VARIABLE err OUTPUT_VARIABLE out)
if(NOT err MATCHES "cannot open odbc:DRIVER=\\{NoSuchDriver\\}[^\n]*; opening the demo database")
  message(FATAL_ERROR "no fallback to the demo database:\n${err}")
endif()
file(READ ${WORK}/config/pavex/gui.conf settings)
if(NOT settings MATCHES "last=sqlite:${WORK}/data/pavex/demo")
  message(FATAL_ERROR "the demo database is not remembered:\n${settings}")
endif()
