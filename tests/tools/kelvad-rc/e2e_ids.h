// Ids of the end-to-end script, shared with the test that reads the table.
#pragma once

#define IDD_MAIN 101
#define IDI_APP 1000

#define IDC_ROOT 1001
#define IDC_DOCROOT 1002
#define IDC_BROWSE 1003
#define IDC_SERVE 1004
#define IDC_REDIRECT (IDC_SERVE + 1)
#define IDC_LISTING 1006
#define IDC_INDEX 1007
#define IDC_LOGS 1008
#define IDC_STATUS 1009
#define IDC_CUSTOM 1010
