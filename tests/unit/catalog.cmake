tavelin_add_test(tst_SourceCatalog SOURCES unit/tst_SourceCatalog.cpp LIBRARIES tavelin_config LABELS unit)
