; The smallest setup makensis builds: the import check must refuse its Unicode build and
; pass its ANSI build. WIDE (true or false) and OUTFILE come from the command line.
Unicode ${WIDE}
Name "Check"
OutFile "${OUTFILE}"
RequestExecutionLevel user
Section
SectionEnd
