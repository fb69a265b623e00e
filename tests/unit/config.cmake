tavelin_add_test(tst_IniFile SOURCES unit/tst_IniFile.cpp LIBRARIES tavelin_config LABELS unit)
tavelin_add_test(tst_SettingsFile SOURCES unit/tst_SettingsFile.cpp LIBRARIES tavelin_config LABELS unit)
tavelin_add_test(tst_LegacyPassword SOURCES unit/tst_LegacyPassword.cpp LIBRARIES tavelin_config LABELS unit)
tavelin_add_test(tst_ProxyPassword SOURCES unit/tst_ProxyPassword.cpp LIBRARIES tavelin_config LABELS unit)
if(NOT WIN32)
    tavelin_add_test(tst_KeychainCredentialStore SOURCES unit/tst_KeychainCredentialStore.cpp
        LIBRARIES tavelin_config tavelin_platform Qt6::Network WRAPPER with-keyring TIMEOUT 120 LABELS unit keyring)
endif()
