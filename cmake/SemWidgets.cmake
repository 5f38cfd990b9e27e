# Fails when the binary LINKCHECK (a rules library's link check, or a program of the rules
# alone) loads Qt Widgets, even through another library: the rules must run in a program
# without windows.
execute_process(COMMAND ldd "${LINKCHECK}" OUTPUT_VARIABLE carregadas RESULT_VARIABLE falhou)
if(falhou)
  message(FATAL_ERROR "ldd could not read ${LINKCHECK}")
endif()
if(carregadas MATCHES "libQt6Widgets")
  get_filename_component(nome "${LINKCHECK}" NAME)
  message(FATAL_ERROR "${nome} loads libQt6Widgets: the rules reach a widget. Windows, and "
                      "what needs Qt Widgets (QPrinter too), belong to a library marked WINDOWS.")
endif()
