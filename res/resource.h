// The program's resource ids, shared by the C++ code and the resource script. Plain preprocessor
// lines only: windres reads this file too.
//
// The framework's standard ids keep their conventional names and values; everything else is named
// after what it is. One value may carry several names where a command and its string, or a
// control and its tool tip, share the id.
#ifndef QV_RES_RESOURCE_H
#define QV_RES_RESOURCE_H

#ifndef IDC_STATIC
// The guard leaves an earlier definition in force. Controls that code never looks up can all carry
// -1, so several may do so in one dialog. A label that code has to reach needs a number of its
// own, as labels such as IDC_ADVISOR_LABEL have.
#define IDC_STATIC -1
#endif

// ---- Resources: menu, icon, accelerators and toolbar of the main window; other tables and art
// IDR_MAINFRAME is the menu, the program icon, the frame's key table, the main toolbar and the
// document template string.
#define IDR_MAINFRAME                                128
// Windows finds a resource by its type and id together, so these key tables have to differ only
// from each other and from 128, the frame's own table. That is also how 128 can name a menu, an
// icon, a key table and a toolbar at once.
#define IDR_ACCEL_FILTERS                            130
#define IDR_ACCEL_FOLDERS                            131
#define IDR_ACCEL_EDITING                            132
// The view bar's toolbar and its 32x32 pictures.
#define IDR_VIEWBAR                                  206
// Access icons of the filters list: ten 16x16 images in a row, pure blue transparent.
#define IDB_FILTER_ACCESS                            135
// Images of the folders tree: 24 16x16 images, 8 groups of 3 visibilities, magenta transparent.
#define IDB_TREE_IMAGES                              136
// State images of the folders tree: 10 16-pixel images, blue transparent.
#define IDB_TREE_STATES                              137
// The splash picture, a complete bitmap file stored as a resource of type "DIB".
#define IDB_SPLASH                                   204
// States of the permission check lists: five 16x16 images, magenta transparent.
#define IDB_PERMISSION_STATES                        219

// ---- Icons
#define IDI_ATTRIBUTES                               147
// Icon numbers run through the same range as the bitmaps and the toolbar, 204, 206 and 219 among
// them. They do not clash because the type is part of the lookup; a second icon with the same
// number would.
#define IDI_FULL_ACCESS                              221
// The attribute icons go from full access over read-only to no access, then visible, empty and
// hidden, but not in one unbroken run. Full access is 221 while read-only is 224, so an icon has
// to be chosen by name and not by adding an access level to the first id.
#define IDI_READ_ONLY                                224
#define IDI_NO_ACCESS                                225
#define IDI_VISIBLE                                  226
#define IDI_EMPTY                                    227
#define IDI_HIDDEN                                   228
#define IDI_ADD_FILE                                 229
#define IDI_REMOVE_FILE                              230
#define IDI_QUICK_START                              231
#define IDI_LOCK                                     232
#define IDI_PERMISSIONS                              233
#define IDI_USER_LIST                                234
#define IDI_TRUSTED_PROGRAMS                         235
#define IDI_SPECIAL_FOLDER                           236
#define IDI_SETTINGS                                 238
#define IDI_TOGGLE_PROTECTION                        239
#define IDI_FILTER_PROPERTIES                        240
#define IDI_VIEW_FOLDERS                             241
#define IDI_VIEW_FILTERS                             242

// ---- Dialog templates
// A dialog of another running instance that start-up brings to the front.
#define IDD_RUNNING_INSTANCE                         110
// Dialog numbers double as help ids, which is why help topics without a template get a section of
// their own below. The control sections further down also quote these numbers in parentheses, so
// renumbering a dialog touches its template, its help topic and those notes.
#define IDD_USER_LIST_BAR                            501
#define IDD_FIND_FOLDER                              503
#define IDD_ADVISOR                                  504
#define IDD_PERMISSIONS                              505
#define IDD_ATTRIBUTES                               506
#define IDD_SETTINGS                                 508
#define IDD_TRUSTED_PROGRAMS                         510
#define IDD_STR_PROMPT                               512
#define IDD_COPY_USER                                513
#define IDD_FILTER_PROPERTIES                        514
// The templates with PP in their names are pages placed inside two tabbed dialogs. 515 and 516
// belong to Permissions (505), while 517, 519, 520, 533 and 534 belong to Settings (508).
#define IDD_PP_DRIVES                                515
#define IDD_PP_PERMISSIONS                           516
#define IDD_PP_SETTINGS_MISC                         517
#define IDD_PP_SETTINGS_OPTIONS                      519
#define IDD_PP_SETTINGS_PROTECTION                   520
// The wizard's pages are not one consecutive run: 522 is unassigned and the method page is 532,
// far from the rest. A page therefore cannot be reached by counting up from the welcome page; the
// sequence has to be spelled out by name.
#define IDD_QSW_WELCOME                              521
#define IDD_QSW_FINISH                               523
#define IDD_QSW_SELECT_FOLDER                        524
#define IDD_QSW_VISIBILITY                           525
#define IDD_QSW_ACCESS                               526
#define IDD_QSW_ENABLE                               527
#define IDD_QSW_METHOD                               532
#define IDD_PP_SETTINGS_HOTKEY                       533
#define IDD_PP_SETTINGS_TASKBAR                      534
#define IDD_ENABLE_ADVISOR                           536
// The password dialogs draw on one set of control ids, 3301 to 3306. Changing one of those numbers
// affects each dialog that uses it, so the templates and the code have to change together.
#define IDD_MASTER_PASSWORD                          541
#define IDD_UNLOCKING_PASSWORD                       542

// ---- Help ids that are not dialog templates
// The toolbar's customize dialog.
#define IDH_CUSTOMIZE_TOOLBAR                        7061

// ---- Title-bar parts and status-bar panes (update handler ids)
#define ID_TITLE_DOCUMENT                            151
// These ids go through the same update mechanism as menu commands although no user can choose
// them. They must stay distinct from real command ids, or an update handler would be run for the
// wrong item.
#define ID_TITLE_MODIFIED                            152
#define ID_TITLE_EXTRA                               153
// Status pane with the Windows user's name; its string sets the pane's width.
#define ID_INDICATOR_USER                            154

// ---- Framework commands
#define ID_FILE_NEW                                  57600
// The values from here to ID_NEXT_PANE are the ones MFC gives these names, so they should not be
// renumbered to close gaps. Command ids travel in the low 16 bits of WM_COMMAND, so 65535 is the
// ceiling; the highest number in this header is 61732.
#define ID_FILE_OPEN                                 57601
#define ID_FILE_SAVE                                 57603
#define ID_FILE_SAVE_AS                              57604
#define ID_FILE_MRU_FILE1                            57616
// The recent-file commands must stay consecutive, because an entry's position is found by
// subtracting the first id. Command 57618, for example, is 57618 - 57616 = 2, the third file in
// the list. A longer list would have to continue at 57620.
#define ID_FILE_MRU_FILE2                            57617
#define ID_FILE_MRU_FILE3                            57618
#define ID_FILE_MRU_FILE4                            57619
// Reset Folder / Reset File / Reset Filter.
#define ID_EDIT_CLEAR                                57632
#define ID_EDIT_CUT                                  57635
#define ID_EDIT_PASTE                                57637
#define ID_EDIT_UNDO                                 57643
#define ID_APP_ABOUT                                 57664
#define ID_APP_EXIT                                  57665
// User's Guide.
#define ID_HELP_FINDER                               57667
#define ID_CONTEXT_HELP                              57669
#define ID_HELP                                      57670
#define ID_DEFAULT_HELP                              57671
#define ID_NEXT_PANE                                 57680
// Bar switches; each is also the control id of its bar.
#define ID_VIEW_TOOLBAR                              59392
// Because the number is both command and window id, a handler can find the bar to show or hide
// directly from the command it received. Giving the command a new number without the bar would
// break that link.
#define ID_VIEW_STATUS_BAR                           59393
#define ID_VIEW_USER_LIST                            59396
// The bar ids stay below 59648, where the pane ids begin. The numbers straight after this one,
// 59403 to 59406, are already taken by the texts that name the bars, so a further bar needs
// another free value.
#define ID_VIEW_VIEW_BAR                             59402
// Pane ids of the views: the shown view takes the first one.
#define AFX_IDW_PANE_FIRST                           59648
// Since the shown view carries the first pane id, looking up a child window by 59650 finds the
// filters view only while it is not the shown one. Code that switches views has to exchange the
// ids as well as the visibility, or two windows would end up with the same id.
#define ID_PANE_FILTERS                              59650

// ---- Attribute commands. Odd ids are the menu commands and toolbar buttons; the even ids hold
// the status prompts shown for them while the filters list is shown.
#define ID_PROTECT_VIS_DEFAULT                       34001
// The order here is default, visible, empty, hidden for visibility, then default, full, read-only,
// no access for access. The steps are two apart, so an even number in this range must not be used
// for a new command.
#define ID_PROTECT_VISIBLE                           34003
#define ID_PROTECT_EMPTY                             34005
#define ID_PROTECT_HIDDEN                            34007
#define ID_PROTECT_ACCESS_DEFAULT                    34009
// A prompt's id is the command's id plus one: 34009 gives 34010, and 34015 gives 34016. Only the
// access commands have such a prompt; the visibility commands 34001 to 34007 have no even partner
// defined, so code that adds one has to be limited to the access commands.
#define IDS_FILTER_PROMPT_ACCESS_DEFAULT             34010
#define ID_PROTECT_FULL                              34011
#define IDS_FILTER_PROMPT_FULL                       34012
#define ID_PROTECT_READ_ONLY                         34013
#define IDS_FILTER_PROMPT_READ_ONLY                  34014
#define ID_PROTECT_NO_ACCESS                         34015
#define IDS_FILTER_PROMPT_NO_ACCESS                  34016
// Toggling toolbar twins: choosing the user's own value again sets default.
#define ID_TOGGLE_VISIBLE                            34017
// A twin is not at one fixed distance from its plain command, because the two default commands
// have no twin. Visibility is 14 apart (34003 and 34017, 34007 and 34021), access only 12 (34011
// and 34023, 34015 and 34027). Converting between them needs the group as well as the number.
#define ID_TOGGLE_EMPTY                              34019
#define ID_TOGGLE_HIDDEN                             34021
#define ID_TOGGLE_FULL                               34023
// The plus-one rule holds for the toggling access commands too: 34023 has its prompt at 34024, and
// 34027 at 34028. The toggling visibility commands 34017 to 34021 again have none.
#define IDS_FILTER_PROMPT_TOGGLE_FULL                34024
#define ID_TOGGLE_READ_ONLY                          34025
#define IDS_FILTER_PROMPT_TOGGLE_READ_ONLY           34026
#define ID_TOGGLE_NO_ACCESS                          34027
#define IDS_FILTER_PROMPT_TOGGLE_NO_ACCESS           34028

// ---- Program commands
#define ID_NEXT_VIEW                                 32874
// A command and its string may share a number, so a new command needs a value that is free among
// the strings as well as among the commands. Otherwise it would pick up some unrelated text as its
// prompt.
#define ID_PREV_VIEW                                 32875
#define ID_SWITCH_FOCUS                              32876
#define ID_QUICK_START_WIZARD                        32907
#define ID_EMERGENCY_RECOVERY                        32909
#define ID_STEALTH_MODE                              32910
#define ID_LOCK_ALL                                  32911
#define ID_CLEAR_PASSWORD_CACHE                      32912
#define ID_ADVISOR_ENABLE                            32914
#define ID_CHECK_FOR_UPDATES                         32918
// Posted after a save; builds the rule files of every user.
#define ID_BUILD_QVD                                 34102
#define ID_SETTINGS                                  34103
#define ID_MASTER_PASSWORD                           34104
#define ID_USER_LIST                                 34202
// The 34xxx commands are grouped by hundreds, with gaps left inside the groups. Toolbar layouts
// and key tables refer to commands by number, so filling a gap is harmless to them, while shifting
// existing values would redirect buttons and keys that were stored or compiled with the old ones.
#define ID_PERMISSIONS                               34203
#define ID_TRUSTED_PROGRAMS                          34204
#define ID_LOCK_WITH_PASSWORD                        34205
#define ID_ADD_FILE                                  34206
#define ID_REMOVE_FILE                               34207
#define ID_UNPROTECT                                 34208
#define ID_COPY_USER_ATTRIBUTES                      34301
#define ID_RESET_USER_ATTRIBUTES                     34302
#define ID_MODIFY_ATTRIBUTES                         34303
#define ID_FILTER_NEW                                34401
#define ID_FILTER_RENAME                             34402
#define ID_FILTER_DELETE                             34403
#define ID_FILTER_PROPERTIES                         34404
#define ID_FILTER_MOVE_UP                            34405
#define ID_FILTER_MOVE_DOWN                          34406
#define ID_FILTER_RESET_LIST                         34407
#define ID_VIEW_FOLDERS                              34501
#define ID_VIEW_FILTERS                              34502
#define ID_CUSTOMIZE_TOOLBAR                         34503
#define ID_EXPAND_COMPACT                            34504
#define ID_REFRESH                                   34505
#define ID_TOOLS_POLICY_EDITOR                       34601
#define ID_TOOLS_REGISTRY_EDITOR                     34602
#define ID_TOOLS_CONTROL_PANEL                       34604
#define ID_TOOLS_EXPLORER                            34605
#define ID_TOGGLE_PROTECTION                         34606
#define ID_ADVISOR_RESET                             34701
#define ID_HELP_HOMEPAGE                             34702
// One command covers both directions, so a handler cannot tell from the id whether to load or
// unload; that has to come from the driver's current state. The two captions are the separate
// strings 1073 and 1074.
#define ID_LOAD_UNLOAD_DRIVER                        34705
// Never shown: the menu item is removed when the menu first opens.
#define ID_EXPORT_WORKING_SET                        40006
// This command and its neighbours 40006 and 40008 stand apart from the 34xxx groups. The next free
// number after them is 40009.
#define ID_GOTO_SPECIAL_FOLDER                       40007
// Posted to the frame when Windows asked to end the session.
#define ID_END_SESSION_REFUSED                       40008
// Toolbar sizes; the same ids hold their menu texts.
#define ID_TOOLBAR_SMALL                             1225
// These three commands are consecutive and lie among the menu texts, right after the size caption
// 1224. They are far below the other commands and in the region of the control ids, the nearest of
// which is 1279. Controls also report through WM_COMMAND, so a control of the frame must not be
// given 1225 to 1227.
#define ID_TOOLBAR_MEDIUM                            1226
#define ID_TOOLBAR_LARGE                             1227

// ---- Framework strings
#define AFX_IDS_APP_TITLE                            57344
// The strings named with AFX keep MFC's values, since framework-style code asks for them by these
// numbers. Only the wording in the resource script is free to change; a number changed here would
// leave such a lookup without its text.
#define AFX_IDS_IDLEMESSAGE                          57345
// Base of the composed window title.
#define IDS_TITLE_BASE                               57351
#define AFX_IDS_OPENFILE                             61440
#define AFX_IDS_SAVEFILE                             61441
#define AFX_IDS_ALLFILTER                            61442
#define AFX_IDS_UNTITLED                             61443
#define AFX_IDP_FAILED_TO_OPEN_DOC                   61697
#define AFX_IDP_FAILED_TO_SAVE_DOC                   61698
#define AFX_IDP_ASK_TO_SAVE                          61699
// The parse messages are for failed number entry: not an integer, outside the allowed range, and
// not an unsigned integer. The range message needs its limits filled in, so a translation has to
// keep its placeholders.
#define AFX_IDP_PARSE_INT                            61712
#define AFX_IDP_PARSE_INT_RANGE                      61714
#define AFX_IDP_PARSE_UINT                           61719
// The last five framework messages separate the reasons why a document could not be read or
// written, so code picks one by the kind of failure instead of reporting them all as 61697 or
// 61698.
#define AFX_IDP_FAILED_INVALID_FORMAT                61728
#define AFX_IDP_FAILED_INVALID_PATH                  61729
#define AFX_IDP_FAILED_DISK_FULL                     61730
#define AFX_IDP_FAILED_ACCESS_READ                   61731
#define AFX_IDP_FAILED_ACCESS_WRITE                  61732

// ---- Advisor messages
#define IDP_ADV_WIZARD_AGAIN                         1002
// Advisor texts occupy 1002 to 1044 and the short texts start at 1046, so only 1045 is left above
// the block. Further advisor messages have to use gaps inside it, such as 1024 and 1025.
#define IDP_ADV_NO_MASTER_PASSWORD                   1003
#define IDP_ADV_DEFAULT_LOGON_PASSWORD               1008
#define IDP_ADV_VISIBLE_SUBFOLDERS                   1010
#define IDP_ADV_HIDDEN_ANCESTOR                      1011
#define IDP_ADV_SAFE_MODE                            1017
#define IDP_ADV_INVERSE_TRUSTED                      1019
#define IDP_ADV_TRUSTED_KERNEL32                     1020
#define IDP_ADV_TRUSTED_MPREXE                       1021
#define IDP_ADV_PERMISSIONS_LOGOFF                   1022
#define IDP_ADV_STEALTH_MODE                         1023
#define IDP_ADV_CLEAR_STARTUP                        1026
#define IDP_ADV_SET_STARTUP                          1027
#define IDP_ADV_INSTALL_FOLDER_ACCESS                1029
#define IDP_ADV_TRUSTED_SYSTEM                       1030
#define IDP_ADV_INSTALL_FOLDER_HIDDEN                1031
#define IDP_ADV_WINDOWS_FOLDER                       1032
#define IDP_ADV_SYSTEM_FOLDER                        1033
#define IDP_ADV_BACKUP_REMINDER                      1034
#define IDP_ADV_CHECK_AT_EXIT                        1035
#define IDP_ADV_MY_DOCUMENTS                         1036
#define IDP_ADV_MY_COMPUTER                          1037
#define IDP_ADV_PRACTICE_FOLDER                      1038
#define IDP_ADV_UNLOAD_FAILED                        1039
#define IDP_ADV_LOAD_FAILED                          1040
#define IDP_ADV_DESKTOP                              1041
#define IDP_ADV_PROGRAM_FILES                        1042
#define IDP_ADV_ANTIVIRUS                            1043
#define IDP_ADV_UNLOCK_NOTE                          1044

// ---- Short texts: bar names, captions, prompts
#define IDS_TOOLBAR_NAME                             1046
// Strings of every prefix live in one table: IDS, IDP and AFX texts, command prompts and the tool
// tips that share a control's id. A new text must therefore avoid each of those numbers, not just
// the ones in its own section. Two texts with one number cannot both be stored for the same
// language.
#define IDS_USER_LIST_NAME                           1048
#define IDS_ACTIVE_SUFFIX                            1052
#define IDS_USER_PANE_TEXT                           1053
#define IDS_DEFAULT_LOGON_PASSWORD                   1054
#define IDS_NEW_FILTER                               1057
#define IDS_FILTER_PROPERTIES_CAPTION                1058
#define IDS_ATTRIBUTES_CAPTION                       1059
#define IDS_PROGRAM_FILES_FILTER                     1062
#define IDS_BROWSE_FOR_MODULE                        1063
#define IDS_FIND_FILE_CAPTION                        1064
#define IDS_MISSING_FILE                             1065
#define IDS_MISSING_FOLDER                           1066
#define IDS_FIND_FOLDER_TITLE                        1067
#define IDS_CUSTOMIZE_TOOLBAR                        1068
#define IDS_MODIFY_USER_LIST                         1071
// This caption and the next both belong to the single command ID_LOAD_UNLOAD_DRIVER. The menu has
// to be refreshed after the driver's state changes, or it would go on offering the action that was
// just carried out.
#define IDS_LOAD_DRIVER                              1073
#define IDS_UNLOAD_DRIVER                            1074

// ---- Menu texts built at run time
#define IDS_MENU_DEFAULT                             1201
// The access and visibility captions follow the order of the icons: full, read-only, no access,
// then visible, empty, hidden. The block has one caption for the default value, although access
// and visibility each have a default command of their own.
#define IDS_MENU_FULL_ACCESS                         1202
#define IDS_MENU_READ_ONLY                           1203
#define IDS_MENU_NO_ACCESS                           1204
#define IDS_MENU_VISIBLE                             1205
#define IDS_MENU_EMPTY                               1206
#define IDS_MENU_HIDDEN                              1207
#define IDS_MENU_ACCESS                              1208
#define IDS_MENU_VISIBILITY                          1209
#define IDS_MENU_LOCK_WITH_PASSWORD                  1210
#define IDS_MENU_ATTRIBUTES                          1215
#define IDS_MENU_NEW                                 1216
#define IDS_MENU_RENAME                              1217
#define IDS_MENU_DELETE                              1218
#define IDS_MENU_ADD_FILE                            1220
#define IDS_MENU_REMOVE_FILE                         1221
#define IDS_MENU_PROPERTIES                          1222
#define IDS_MENU_UNPROTECT                           1223
#define IDS_MENU_TOOLBAR_SIZE                        1224
// These two captions sit inside the range of the message texts, which skips from 7031 to 7035
// around them. Anyone adding a message should check for such strays and not rely on the section
// alone.
#define IDS_MENU_DISABLE_PROTECTION                  7033
#define IDS_MENU_ENABLE_PROTECTION                   7034
// These texts cannot be derived from the bar ids by a fixed distance. The toolbar goes from 59392
// to 59403 and the status bar from 59393 to 59404, both 11 apart, but the view bar is 3 apart
// (59402 and 59405) and the user list 10 (59396 and 59406).
#define IDS_SHOW_TOOLBAR                             59403
#define IDS_SHOW_STATUS_BAR                          59404
#define IDS_SHOW_VIEW_BAR                            59405
#define IDS_SHOW_USER_LIST                           59406

// ---- Tabs of the Permissions dialog
#define IDS_TAB_COMMON                               1401
// There are three tab captions but two page templates, 516 and 515, for the Permissions dialog. A
// tab's index therefore does not lead directly to a template of its own.
#define IDS_TAB_ADVANCED                             1402
#define IDS_TAB_INTERNET_EXPLORER                    1403

// ---- Quick Start Wizard
#define IDP_QSW_FOLDER_NOT_FOUND                     1501
// The wizard's messages stop at 1506 and its choice texts begin at 1550, which leaves room for
// more messages between them.
#define IDP_QSW_OTHER_USERS                          1502
#define IDP_QSW_ENTER_PATH                           1503
#define IDP_QSW_PROTECTION_ON                        1504
#define IDP_QSW_CLOSE                                1505
#define IDP_QSW_CANNOT_PROTECT                       1506
// These eight texts have the same order as the wizard's choice controls 3248 to 3255, always 1698
// below them: 3248 goes with 1550 and 3255 with 1557. Here hidden and no access come before the
// milder values, the reverse of the order used by the commands and menu texts, so the two series
// must not be indexed alike.
#define IDS_QSW_VIS_DEFAULT                          1550
#define IDS_QSW_VIS_HIDDEN                           1551
#define IDS_QSW_VIS_EMPTY                            1552
#define IDS_QSW_VIS_VISIBLE                          1553
#define IDS_QSW_ACC_DEFAULT                          1554
#define IDS_QSW_ACC_NO_ACCESS                        1555
#define IDS_QSW_ACC_READ_ONLY                        1556
#define IDS_QSW_ACC_FULL                             1557
// This id and the next are listed out of numerical order, 1561 before 1559. Anyone looking for a
// free number here should search the values and not trust the position of the last line.
#define IDP_QSW_NEED_PASSWORD                        1561
#define IDP_CANNOT_CREATE_DEFAULT                    1559

// ---- Status-bar texts
#define IDS_STATUS_ADVISOR_RESET                     2001
// Most status texts form the run 2001 to 2011, which can be extended from 2012. Several come in
// pairs for work in progress and its result, such as 2010 while the driver is being unloaded and
// 2007 once it is.
#define IDS_STATUS_PROTECTION_OFF                    2002
#define IDS_STATUS_PROTECTION_ON                     2003
#define IDS_STATUS_INITIALIZING                      2004
#define IDS_STATUS_READING                           2005
#define IDS_STATUS_BUILDING                          2006
#define IDS_STATUS_DRIVER_UNLOADED                   2007
#define IDS_STATUS_DRIVER_LOADED                     2008
#define IDS_STATUS_APPLYING_SETTINGS                 2009
#define IDS_STATUS_UNLOADING_DRIVER                  2010
#define IDS_STATUS_LOADING_DRIVER                    2011
// This text and 7055 are status-bar texts although they lie in the range of the messages below.
// That range leaves both numbers out, going from 7051 to 7053 and from 7054 to 7057.
#define IDS_STATUS_ALL_LOCKED                        7052
#define IDS_STATUS_CACHE_CLEARED                     7055

// ---- Permission captions (Common, Advanced and Internet Explorer pages)
#define IDS_PERM_RUN_COMMAND                         3500
// The permission captions fall into blocks at 3500, 3600 and 4101, with gaps inside them. A loop
// that simply counts from the first id to the last would ask for strings that do not exist, so
// each permission has to name its caption.
#define IDS_PERM_SEARCH_MENU                         3501
#define IDS_PERM_HELP_COMMAND_START_MENU             3502
#define IDS_PERM_WINDOWS_UPDATE_COMMAND              3503
#define IDS_PERM_LOGOFF_COMMAND                      3504
#define IDS_PERM_MY_DOCUMENTS_ICON_START_MENU        3505
#define IDS_PERM_RECENT_DOCUMENT_MENU                3506
#define IDS_PERM_SHOW_SETTINGS_COMMANDS_CLASSIC_START_MENU 3507
#define IDS_PERM_NETWORK_CONNECTIONS_COMMAND         3508
#define IDS_PERM_FAVORITES_MENU_START_MENU           3509
#define IDS_PERM_MY_PICTURES_ICON_START_MENU         3510
#define IDS_PERM_MY_MUSIC_ICON_START_MENU            3511
#define IDS_PERM_MY_NETWORK_PLACES_ICON_START_MENU   3512
#define IDS_PERM_SHOW_SHUT_DOWN_RESTART_COMMANDS     3513
#define IDS_PERM_CONTEXT_MENU_START_MENU_ITEMS       3514
#define IDS_PERM_CHANGE_TASKBAR_START_MENU_PROPERTIES 3515
#define IDS_PERM_TASKBAR_CONTEXT_MENU                3516
#define IDS_PERM_SYSTEM_KEEP_TRACK_PROGRAMS_USED     3517
#define IDS_PERM_CHANGE_LOCATION_TASKBAR             3518
#define IDS_PERM_ALL_PROGRAMS_MENU_START_MENU        3519
#define IDS_PERM_USE_SHOW_CLOCK_OPTION_TASKBAR       3520
#define IDS_PERM_SAVE_CHANGES_DESKTOP_EXIT           3521
#define IDS_PERM_USE_CONTROL_PANEL                   3522
#define IDS_PERM_CHANGE_ACTIVE_DESKTOP_SETTINGS      3523
#define IDS_PERM_ADD_DELETE_PRINTERS                 3524
#define IDS_PERM_CUSTOMIZE_TOOLBAR_WINDOWS_EXPLORER  3525
#define IDS_PERM_CHANGE_TOOLBAR_BAND_WINDOWS_EXPLORER 3526
#define IDS_PERM_SHORTCUT_MENU_SHELL_WINDOWS         3527
#define IDS_PERM_TASK_MANAGER                        3528
// The run that ended at 3528 jumps to 3550 here, and 3600 starts the next block. Numbers in
// between are unassigned, so they must not be treated as captions.
#define IDS_PERM_CUSTOMIZE_SEARCH_ASSISTANT          3550
#define IDS_PERM_IMPORT_EXPORT_FAVORITES_LIST        3551
#define IDS_PERM_SHOW_COMMON_PROGRAMS_START_MENU     3600
#define IDS_PERM_REMOVE_LOGOFF_COMMAND_FROM_START_MENU 3601
#define IDS_PERM_SHOW_UNDOCK_PC_BUTTON_START_MENU    3602
#define IDS_PERM_SHOW_TASKBAR_NOTIFICATION_AREA      3603
#define IDS_PERM_SHOW_QUICK_LAUNCH_OTHER_TOOLBARS    3604
#define IDS_PERM_SHOW_FREQUENTLY_USED_PROGRAMS_LIST  3605
#define IDS_PERM_SHOW_ICONS_DESKTOP                  3606
#define IDS_PERM_CHANGE_SYSTEM_RESTORE_CONFIGURATION 3607
#define IDS_PERM_MAKE_NETWORK_FOLDERS_AVAILABLE_OFFLINE 3608
#define IDS_PERM_RUN_WINDOWS_MESSENGER               3609
// 3610 and 3611 are skipped before this line, which means that a caption's distance from 3600 is
// not its position in the list. This is the eleventh entry from 3600, at index 10, yet its number
// is 3612.
#define IDS_PERM_CHANGE_FOLDER_OPTIONS               3612
#define IDS_PERM_SHOW_FILE_MENU_SHELL_WINDOW         3613
#define IDS_PERM_MAP_DISCONNECT_NETWORK_DRIVES       3614
#define IDS_PERM_SHOW_MANAGE_COMMAND_CONTEXT_MENU    3615
#define IDS_PERM_NON_APPROVED_SHELL_EXTENSIONS       3616
#define IDS_PERM_HARDWARE_CONFIGURATION_PAGES        3617
#define IDS_PERM_SECURITY_CONFIGURATION_PAGES        3618
#define IDS_PERM_SHOW_CONTENTS_OWN_WORKGROUP         3619
#define IDS_PERM_SHOW_CONTENTS_NETWORK_OUTSIDE_WORKGROUP 3620
#define IDS_PERM_INSTALL_PROGRAMS_AS_OTHER_USER      3621
#define IDS_PERM_CREATE_MODIFY_RE_WRITABLE_CDS       3622
#define IDS_PERM_SHOW_SHARED_DOCUMENTS_FOLDER        3623
#define IDS_PERM_SHOW_SHORTCUT_BAR_OPEN_SAVE         3624
#define IDS_PERM_OPEN_MICROSOFT_MANAGEMENT_CONSOLE_MMC 3625
#define IDS_PERM_SHOW_PROPERTIES_COMMAND_MY_DOCUMENTS 3626
#define IDS_PERM_SHOW_PROPERTIES_COMMAND_MY_COMPUTER 3627
#define IDS_PERM_RUN_REGISTRY_EDITING_TOOLS          3628
#define IDS_PERM_SHOW_MY_NETWORK_PLACES_ICON         3629
#define IDS_PERM_SHOW_INTERNET_EXPLORER_ICON_DESKTOP 3630
#define IDS_PERM_USE_COMMAND_PROMPT_WINDOW_CMD       3631
#define IDS_PERM_USE_SYSTEM_RESTORE                  3632
#define IDS_PERM_CHANGE_HOME_PAGE_SETTINGS           4101
#define IDS_PERM_CHANGE_GENERAL_SETTINGS             4102
// 4103 is skipped, so the settings captions are not evenly numbered either: security is 4104 and
// not 4103.
#define IDS_PERM_CHANGE_SECURITY_SETTINGS            4104
#define IDS_PERM_CHANGE_CONTENT_SETTINGS             4105
#define IDS_PERM_CHANGE_CONNECTION_SETTINGS          4106
#define IDS_PERM_CHANGE_PROGRAMS_SETTINGS            4107
#define IDS_PERM_CHANGE_ADVANCED_SETTINGS            4108
#define IDS_PERM_CHANNEL_USER_INTERFACE              4109
#define IDS_PERM_CHANGES_CHANNELS_CHANNEL_SUBSCRIPTIONS 4110
#define IDS_PERM_CHANGES_SITE_SUBSCRIPTIONS          4111
#define IDS_PERM_CHANGE_PRIVACY_SETTINGS             4120
#define IDS_PERM_USE_INTERNET_CONNECTION_WIZARD      4121
#define IDS_PERM_USE_IDENTITY_MANAGER                4122
#define IDS_PERM_OUTLOOKEXPRESS_OPEN_EXECUTABLE_EMAIL_ATTACHMENTS 4123
#define IDS_PERM_USE_MEDIA_EXPLORER_BAR              4124
#define IDS_PERM_FILE_SAVE_AS_COMMAND                4125
#define IDS_PERM_FILE_NEW_COMMAND                    4126
#define IDS_PERM_FILE_OPEN_COMMAND                   4127
#define IDS_PERM_CLOSE_INTERNET_EXPLORER             4128
#define IDS_PERM_VIEW_SOURCE_WEB_PAGES               4129
#define IDS_PERM_MODIFY_FAVORITES_MENU               4130
#define IDS_PERM_USE_INTERNET_OPTIONS_COMMAND        4131
#define IDS_PERM_USE_WEB_CONTEXT_MENU                4132
#define IDS_PERM_USE_OPEN_NEW_WINDOW_COMMAND         4133
#define IDS_PERM_DOWNLOAD_FILES_INTERNET_EXPLORER    4134

// ---- Messages
#define IDP_CANNOT_WRITE_QVD                         7005
// IDP marks texts shown as a message and IDS marks captions, labels and other plain strings. Both
// kinds are mixed in this range and share one number space.
#define IDP_UNPROTECT                                7007
#define IDP_REFUSED_WHILE_PROTECTED                  7010
#define IDP_CANNOT_WRITE_QVP                         7013
#define IDP_CANNOT_CREATE_WORKING_FOLDER             7014
// These two texts serve the dialog with the from and to boxes (513) when it copies permissions.
// The same template also serves copying user attributes, so its caption and label have to suit the
// task at hand.
#define IDS_COPY_PERMISSIONS_CAPTION                 7019
#define IDS_COPY_PERMISSIONS_LABEL                   7020
#define IDP_TRUSTED_DUPLICATE                        7022
#define IDS_PROMPT_ADD_MODULE                        7023
#define IDS_PROMPT_MODIFY_MODULE                     7024
#define IDP_TRUSTED_REMOVE                           7025
#define IDP_TRUSTED_NOT_WINDOWS_APP                  7026
#define IDP_TRUSTED_RESET                            7027
#define IDP_FILTER_DELETE                            7028
#define IDS_LOCK_WITH_PASSWORD_TITLE                 7030
#define IDP_FILTER_RESET_LIST                        7031
#define IDP_COPY_SAME_USER                           7035
#define IDP_NO_BACKUP_PRIVILEGE                      7036
#define IDP_STARTUP_OPTIONS_FAILED                   7037
#define IDP_REMOVE_FILE                              7040
#define IDP_PERMISSIONS_DISABLED                     7042
#define IDP_CANNOT_ADD_FILE                          7043
#define IDP_EXIT_BEFORE_SESSION_END                  7044
#define IDP_CANNOT_DISABLE_PROTECTION                7045
#define IDP_RESTART_WINDOWS                          7046
#define IDP_INVALID_HOT_KEY                          7047
#define IDP_SAFE_MODE_MANUAL                         7048
#define IDP_OTHER_WINDOWS_FAMILY                     7049
#define IDP_LEGACY_PERMISSIONS                       7050
#define IDP_PERMISSIONS_NEED_STARTUP                 7051
#define IDP_LOCK_ALL_FAILED                          7053
#define IDP_SELECT_FILE_TO_REMOVE                    7054
#define IDP_ADVISOR_RESET                            7057
#define IDP_OTHER_PRODUCT_RUNNING                    7058
#define IDP_CANNOT_LOCK_VIRTUAL                      7059
#define IDP_32BIT_ON_64BIT                           7060
// The numbers jump from 7060 to 7070. 7061 is already the help id of the toolbar's customize
// dialog, so it should stay out of use for a message that might get a help topic.
#define IDP_RULE_FILE_TOO_LARGE                      7070
#define IDP_RULE_FILE_BAD_USER_NAME                  7071

// ---- Messages of the core library stand-in
#define IDP_CORE_DRIVER_FILE_MISSING                 7901
// The messages about passwords, the driver file and the recovery tool keep to their own range
// above 7900, clear of the program's messages, which end at 7071, and of the default filters,
// which start at 8001.
#define IDP_CORE_WRONG_PASSWORD                      7903
#define IDP_CORE_PASSWORDS_DIFFER                    7904
#define IDP_CORE_WRONG_OLD_PASSWORD                  7905
#define IDP_CORE_PASSWORD_NOT_STORED                 7906
#define IDP_CORE_OFFER_RECOVERY_TOOL                 7907
#define IDS_CORE_RECOVERY_TOOL_SAVED                 7908
#define IDP_CORE_CANNOT_SAVE_RECOVERY_TOOL           7909
#define IDP_CORE_EMPTY_PASSWORD                      7910
#define IDS_CORE_ADVISOR_NOTE                        7911
#define IDS_CORE_ADVISOR_WARNING                     7912
#define IDS_CORE_ADVISOR_QUESTION                    7913

// ---- Default filters (rows of tab-separated fields, read from the first id upwards) and the
// columns of the filters list
#define IDS_DEFAULT_FILTER_FIRST                     8001
// This has the same value as IDS_DEFAULT_FILTER_FIRST, which marks where reading starts. A row
// placed before this one has to move both. Since the rows are read upwards by number, 8001 to 8009
// must stay without gaps, and their order is the order in which the filters are read.
#define IDS_DEFAULT_FILTER_SYSTEM_FILES              8001
#define IDS_DEFAULT_FILTER_WINDOWS_FILES             8002
#define IDS_DEFAULT_FILTER_RESTRICT_INSTALL          8003
#define IDS_DEFAULT_FILTER_RUN_FROM_FLOPPY           8004
#define IDS_DEFAULT_FILTER_ALLOWED_APPS              8005
#define IDS_DEFAULT_FILTER_IE_DATA                   8006
#define IDS_DEFAULT_FILTER_FILE_MANAGER              8007
#define IDS_DEFAULT_FILTER_PHONE_DIALER              8008
// This is the last default row. A new one takes 8010, and there is room up to 8099 before the
// column captions begin.
#define IDS_DEFAULT_FILTER_IE_DOWNLOADS              8009
#define IDS_COLUMN_FILTER                            8100
// After the filter's name, the columns alternate between what a filter applies to and what it
// excepts, for files, folders and modules, and end with the comments. The texts have to keep this
// order to match the lists they head.
#define IDS_COLUMN_APPLY_FILES                       8101
#define IDS_COLUMN_EXCEPT_FILES                      8102
#define IDS_COLUMN_APPLY_FOLDERS                     8103
#define IDS_COLUMN_EXCEPT_FOLDERS                    8104
#define IDS_COLUMN_APPLY_MODULES                     8105
#define IDS_COLUMN_EXCEPT_MODULES                    8106
#define IDS_COLUMN_COMMENTS                          8107

// ---- Controls
// User combo box: the user list bar, the Attributes and Permissions dialogs. Its string is the
// tool tip.
#define IDC_USER_LIST                                3043
// Advisor box (504).
#define IDC_ADVISOR_DONT_SHOW                        3022
// This control appears in two templates, the advisor box and the Enable Advisor dialog (536). Code
// that fills it by number works for both, so a new number has to go into both templates.
#define IDC_ADVISOR_TEXT                             3023
#define IDC_ADVISOR_LABEL                            3025
#define IDC_ADVISOR_HEADING                          3027

// Password dialogs of the core library stand-in
#define IDC_PW_OLD                                   3301
// The old password has a label of its own, 3306, apart from the general label 3305. A dialog that
// sets a first password can thus hide the old-password box and its label together.
#define IDC_PW_NEW                                   3302
#define IDC_PW_CONFIRM                               3303
#define IDC_PW_OPTION                                3304
#define IDC_PW_LABEL                                 3305
#define IDC_PW_OLD_LABEL                             3306
// Enable Advisor dialog (536); it also shows text 3023.
#define IDC_ENABLE_ADVISOR_HEADING                   1309
#define IDC_ENABLE_ADVISOR_REMEMBER                  1310
#define IDC_ENABLE_ADVISOR_TEXT                      3024
// Attributes dialog (506).
#define IDC_ATTR_ACCESS                              3045
#define IDC_ATTR_VISIBILITY                          3046
#define IDC_ATTR_LOCK                                1290
#define IDC_ATTR_RESET                               3063
// Find Folder dialog (503).
#define IDC_FIND_SKIP_ALL                            3002
#define IDC_FIND_PATH                                3003
#define IDC_FIND_BROWSE                              3004
// This number is used again for IDC_PROMPT_TEXT. Control ids have to be unique only within one
// dialog, and the two belong to different templates, 503 and 512. Moving either control into the
// other's dialog would first need a new number.
#define IDC_FIND_LABEL                               3213
// Text prompt (512).
#define IDC_PROMPT_TEXT                              3213
#define IDC_PROMPT_EDIT                              3214
// Copy User Attributes / Copy Permissions (513).
#define IDC_COPY_FROM                                3191
#define IDC_COPY_TO                                  3192
#define IDC_COPY_LABEL                               3193
// Filter properties (514): the read-only boxes and their "..." buttons.
#define IDC_FILTER_EXCEPT_FILES                      3224
// In this run except comes before apply for files, but after it for folders and modules. The boxes
// therefore do not follow the order of the list's columns, and each has to be matched to its field
// by name.
#define IDC_FILTER_APPLY_FILES                       3225
#define IDC_FILTER_APPLY_FOLDERS                     3226
#define IDC_FILTER_EXCEPT_FOLDERS                    3227
#define IDC_FILTER_APPLY_MODULES                     3228
#define IDC_FILTER_EXCEPT_MODULES                    3229
#define IDC_FILTER_COMMENTS                          3231
// The buttons do follow the columns: each is 6805 below its caption, from 1296 and 8101 to 1302
// and 8107. They are not at one distance from their boxes, though. The box is 1929 higher for
// applied files, 1927 for excepted files and 1928 for applied folders.
#define IDC_EDIT_APPLY_FILES                         1296
#define IDC_EDIT_EXCEPT_FILES                        1297
#define IDC_EDIT_APPLY_FOLDERS                       1298
#define IDC_EDIT_EXCEPT_FOLDERS                      1299
// The numbers 1300, 1301 and 1302 return as controls of the drives page and the Settings options
// page. That works because the filter properties are a separate dialog, but a handler shared
// between these dialogs could not tell the controls apart by id.
#define IDC_EDIT_APPLY_MODULES                       1300
#define IDC_EDIT_EXCEPT_MODULES                      1301
#define IDC_EDIT_COMMENTS                            1302
// Trusted Programs (510).
#define IDC_TRUSTED_LIST                             3205
// The three ways of adding an entry have separate buttons, for a running task, a file and a typed
// name. The last can use the general text prompt (512), whose captions for adding and modifying
// are 7023 and 7024.
#define IDC_TRUSTED_ADD_TASK                         3206
#define IDC_TRUSTED_ADD_FILE                         3207
#define IDC_TRUSTED_ADD_NAME                         3208
#define IDC_TRUSTED_DELETE                           3209
#define IDC_TRUSTED_MODIFY                           3210
#define IDC_TRUSTED_MOVE                             3212
#define IDC_TRUSTED_RESET                            3215
// This choice and the next reverse the meaning of the whole list: either the listed programs are
// meant, or all programs except those listed. The same entries thus have opposite effects
// depending on which is set.
#define IDC_TRUSTED_LISTED                           3235
#define IDC_TRUSTED_EXCEPT_LISTED                    3236
// Tab control of the Settings and Permissions dialogs.
#define IDC_TABS                                     3033
// Settings, Protection page (520).
#define IDC_ENABLE_AT_STARTUP                        3113
// No control number repeats across the five Settings pages, even though they are separate
// templates. Keeping it so lets code and help topics refer to a setting by its number without
// knowing its page.
#define IDC_SCREENSAVER                              3011
#define IDC_SCREENSAVER_SECS                         3012
#define IDC_SCREENSAVER_SPIN                         3013
#define IDC_SCREENSAVER_LABEL                        3014
#define IDC_REMOVABLE_DRIVES                         3197
#define IDC_ENABLE_PERMISSIONS                       3007
#define IDC_PROTECT_DRIVER                           1288
#define IDC_PROTECT_PROMPTS                          1321
#define IDC_SHELL_MENU                               3237
// Also the help id of the safe-mode page.
#define IDC_SAFE_MODE                                1295
// Settings, Options page (519).
#define IDC_NO_PASSWORD_PROMPTS                      1289
#define IDC_NO_ASK_WHEN_LOCKING                      1307
#define IDC_CLEAN_HISTORY                            1293
// The value is the same as IDC_EDIT_EXCEPT_MODULES in the filter properties. It is unique among
// the Settings pages, which is what matters here.
#define IDC_NO_OPEN_NO_ACCESS                        1301
#define IDC_UNLOCK_ALL_USERS                         1322
#define IDC_REMEMBER_PASSWORD                        1303
// The minutes box, its spin control and its label depend on IDC_REMEMBER_PASSWORD just above, as a
// duration means something only while passwords are remembered. The ids 1303 to 1306 are
// consecutive, so the group can be treated together.
#define IDC_PASSWORD_MINUTES                         1304
#define IDC_PASSWORD_MINUTES_SPIN                    1305
#define IDC_PASSWORD_MINUTES_LABEL                   1306
#define IDC_AUTO_LOCK                                1308
#define IDC_PROMPT_TO_LOCK                           1313
// Settings, Hot key page (533).
#define IDC_USE_HOT_KEY                              1279
#define IDC_HOT_KEY                                  1280
// Settings, Taskbar icon page (534).
#define IDC_TASKBAR_ICON                             1281
// The options from here to 1287 concern the taskbar icon, so they matter only while
// IDC_TASKBAR_ICON is set.
#define IDC_TASKBAR_FLASH                            1282
#define IDC_TASKBAR_HIDE                             1283
#define IDC_TASKBAR_LOW_COLOR                        1284
#define IDC_TASKBAR_MENU_LABEL                       1285
#define IDC_TASKBAR_OPEN                             1286
#define IDC_TASKBAR_CLOSE                            1287
// Settings, Misc page (517).
#define IDC_SPLASH                                   3005
#define IDC_FULL_PATH                                3069
#define IDC_PRESET_SYSTEM                            3190
#define IDC_EXPAND_AT_STARTUP                        3006
#define IDC_CHECK_UPDATES                            1311
#define IDC_UPDATE_FREQUENCY                         1312
// Permissions (505) and its pages (516, 515).
#define IDC_COPY_PERMISSIONS                         3194
#define IDC_CHECK_LIST                               3042
// These three buttons act on the whole check list at once, in contrast to the single entries in
// 3042: restrict all, reset all and permit all.
#define IDC_RESTRICT_ALL                             3135
#define IDC_RESET_ALL                                3136
#define IDC_PERMIT_ALL                               3137
#define IDC_DRIVES_BROWSE                            3039
#define IDC_DRIVES_FORMAT                            3040
// This label and the browse label reuse 1300 and 1302 from the filter properties, skipping 1301.
// Their boxes are 3040 and 3039, so the labels count in the opposite direction to the boxes.
#define IDC_DRIVES_FORMAT_LABEL                      1300
#define IDC_DRIVES_BROWSE_LABEL                      1302
// Quick Start Wizard pages.
#define IDC_QSW_TITLE                                3243
#define IDC_QSW_RUN_AT_START                         3244
#define IDC_QSW_FOLDER                               3246
#define IDC_QSW_BROWSE                               3247
// The choice between protecting with and without a password has numbers from the 12xx range,
// outside the wizard's own run from 3243. A loop over that run would miss both.
#define IDC_QSW_WITH_PASSWORD                        1291
#define IDC_QSW_WITHOUT_PASSWORD                     1292
#define IDC_QSW_SET_PASSWORD                         3277
// The visibility choices take 3248 to 3251 and the access choices 3252 to 3255. Subtracting 1698
// gives the matching text, for instance 3253 - 1698 = 1555 for no access. A choice inserted in
// either run would break this relation for the ones after it.
#define IDC_QSW_VIS_DEFAULT                          3248
#define IDC_QSW_VIS_HIDDEN                           3249
#define IDC_QSW_VIS_EMPTY                            3250
#define IDC_QSW_VIS_VISIBLE                          3251
#define IDC_QSW_ACC_DEFAULT                          3252
#define IDC_QSW_ACC_NO_ACCESS                        3253
#define IDC_QSW_ACC_READ_ONLY                        3254
#define IDC_QSW_ACC_FULL                             3255
#define IDC_QSW_DESCRIPTION                          3256
#define IDC_QSW_STARTUP_YES                          3260
#define IDC_QSW_STARTUP_NO                           3261
#define IDC_QSW_VIS_PROMPT                           3269
#define IDC_QSW_ACC_PROMPT                           3270
#define IDC_QSW_ENABLE_PROMPT                        3271
// The wizard's closing choices run from 3272 to 3275, separate from the startup question at 3260
// and 3261. IDC_QSW_ENABLE_AT_STARTUP is the wizard's own control and not the Settings one, which
// is 3113.
#define IDC_QSW_ENABLE_YES                           3272
#define IDC_QSW_ENABLE_AGAIN                         3273
#define IDC_QSW_ENABLE_AT_STARTUP                    3274
#define IDC_QSW_ENABLE_CLOSE                         3275

#endif
