// SPDX-License-Identifier: MIT
#pragma once

// Resource identifiers of the program: dialog templates, icon, strings,
// controls and the system-menu command of the About box.

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDS_ABOUTBOX = 101;
constexpr int IDD_QUILLON_DIALOG = 102;
constexpr int IDR_MAINFRAME = 128;

// System-menu command of the About entry; the low four bits stay clear, as
// the system reserves them.
constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Controls of the main dialog. 1 is IDOK, the exit button.
constexpr int IDC_WRITE_EEPROM = 1002;
constexpr int IDC_SAVE_TO_FILE = 1004;
constexpr int IDC_PROGRESS = 1005;
constexpr int IDC_STATUS = 1006;
constexpr int IDC_EEPROM_KIND = 1007;
constexpr int IDC_RADIO_CUSTOM_SIZE = 1008;
constexpr int IDC_EDIT_CUSTOM_SIZE = 1009;
constexpr int IDC_OVERRIDE_PCI = 1010;
constexpr int IDC_VERIFY = 1011;
constexpr int IDC_RADIO_I2C = 1012;
constexpr int IDC_CAPTURE_FILTER = 1013;
constexpr int IDC_RADIO_DEVICE_IOCTL = 1014;
constexpr int IDC_BOARD_ID = 1016;
constexpr int IDC_WRITE_IDS = 1017;
constexpr int IDC_VENDOR_ID = 1018;
constexpr int IDC_READ_IDS = 1019;
constexpr int IDC_RADIO_1KBYTE = 1021;
constexpr int IDC_RADIO_4MBYTE = 1022;
constexpr int IDC_RADIO_256BYTE = 1023;
constexpr int IDC_RADIO_512BYTE = 1024;
constexpr int IDC_FIRMWARE_VERSION = 1025;
constexpr int IDC_FIRMWARE_LABEL = 1026;
constexpr int IDC_ERASE = 1027;
constexpr int IDC_PROGRESS_TEXT = 1028;
