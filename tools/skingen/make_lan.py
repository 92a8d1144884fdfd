#!/usr/bin/env python3
"""Writes data/Lan/skin_En.ini and data/Lan/skin_Cs.ini from one layout.

Both languages share every rectangle and picture name; only the texts differ,
so a language switch never moves a control. The files are written the way the
INI engine writes them: CRLF line ends, plain bytes when all ASCII, UTF-16LE
with BOM otherwise (the Czech file).

Entry syntax: name,x,y,w,h,text,flag. A text may not contain a comma.
Run from the repository root: python3 tools/skingen/make_lan.py
"""
import os
import sys

LAYOUT = []  # (section, key, value-builder) in file order


def entry(section, key, name, x, y, w, h, text=("", ""), flag="FALSE"):
    if isinstance(text, str):
        text = (text, text)
    LAYOUT.append((section, key, (name, x, y, w, h, text, flag)))


def raw(section, key, value):
    if isinstance(value, str):
        value = (value, value)
    LAYOUT.append((section, key, value))


# ---------------------------------------------------------------- global
raw("GLOBAL", "FONT", "DejaVu Sans")
raw("MAINSCREEN", "Main", "main_bg.jpg")
raw("MAINSCREEN", "Main2", "dlg_small.jpg")
raw("MAINSCREEN", "Main3", "dlg_macro_sel.jpg")
raw("MAINSCREEN", "Main4", "dlg_pref.jpg")
raw("MAINSCREEN", "Main5", "dlg_recoil_sel.jpg")
raw("MAINMASK", "Mask", "main_mask.bmp")

# ---------------------------------------------------------------- main window, every page
S = "MAIN"
entry(S, "1", "win_pref", 1046, 18, 34, 34, "")
entry(S, "2", "win_min", 1086, 18, 34, 34, "")
entry(S, "3", "win_close", 1126, 18, 34, 34, "")
entry(S, "4", "btnacc_ok", 24, 644, 84, 36, ("OK", "OK"))
entry(S, "5", "btn_apply", 114, 644, 84, 36, ("Apply", "Použít"))
entry(S, "6", "btn_cancel", 204, 644, 86, 36, ("Cancel", "Zrušit"))
entry(S, "7", "tab_page", 330, 124, 196, 38, ("Buttons", "Tlačítka"))
entry(S, "8", "tab_page", 530, 124, 196, 38, ("Sensitivity", "Citlivost"))
entry(S, "9", "tab_page", 730, 124, 196, 38, ("Lighting", "Osvětlení"))
entry(S, "10", "tab_list", 760, 172, 198, 34, ("Macros", "Makra"))
entry(S, "11", "tab_list", 962, 172, 198, 34, ("Recoil", "Zpětný ráz"))
for i in range(6):
    y = 184 + i * 74
    entry(S, str(12 + i), "profile_pic", 24, y, 96, 64, "")
entry(S, "24", "macro_list", 760, 214, 400, 412, "")
entry(S, "31", "ico_new", 760, 636, 76, 34, "")
entry(S, "32", "ico_import", 841, 636, 76, 34, "")
entry(S, "33", "ico_export", 922, 636, 76, 34, "")
entry(S, "34", "ico_edit", 1003, 636, 76, 34, "")
entry(S, "35", "ico_delete", 1084, 636, 76, 34, "")
entry(S, "41", "btnPng_Import", 24, 136, 130, 34, ("Import", "Načíst"))
entry(S, "42", "btnPng_Export", 160, 136, 130, 34, ("Export", "Uložit"))
for i in range(6):
    y = 184 + i * 74
    entry(S, str(51 + i), "profile_name", 128, y + 14, 162, 36, ("Profile %d" % (i + 1), "Profil %d" % (i + 1)))

raw("MAIN_PIC", "LOGO", ("logo,24,30,266,70,logo.png,FALSE",) * 2)
raw("MAIN_PIC", "FRRAME", ("frame,0,0,1200,700,frame.png,FALSE",) * 2)
raw("MAIN_PIC", "FRRAME2", ("frame2,313,0,856,165,frame2.png,FALSE",) * 2)

# ---------------------------------------------------------------- buttons page
S = "MOUSE"
entry(S, "51", "seg_left", 540, 172, 104, 32, ("On", "Zap."))
entry(S, "52", "seg_right", 646, 172, 104, 32, ("Off", "Vyp."))
# The badge beside each row shows the button's number on the mouse, which is
# not the row order: the rows (entries 1..7) are numbered 1, 2, 3, 6, 4, 5, 7,
# the numbers the macro and recoil lists mark their entries with.
ROW_BADGES = [1, 2, 3, 6, 4, 5, 7]
ROW_NAMES = [
    ("Left button", "Levé tlačítko"),
    ("Right button", "Pravé tlačítko"),
    ("Wheel button", "Tlačítko kolečka"),
    ("Top button", "Horní tlačítko"),
    ("Side front", "Boční přední"),
    ("Side rear", "Boční zadní"),
    ("Rear top button", "Zadní horní"),
]
FUNC_DEFAULT = [("Left click", "Levé kliknutí"), ("Right click", "Pravé kliknutí"),
                ("Middle click", "Prostřední klik"), ("DPI up", "DPI nahoru"), ("Forward", "Vpřed"),
                ("Back", "Zpět"), ("DPI down", "DPI dolů")]
for n in range(1, 8):
    raw(S, "F%d" % n, "BTN%d" % n)
for n in range(1, 8):
    raw(S, "F%d" % (20 + n), "NUM%d" % n)
for n in range(1, 8):
    y = 216 + (n - 1) * 67
    entry(S, "BTN%d" % n, "func", 546, y + 22, 204, 34, FUNC_DEFAULT[n - 1])
    entry(S, "NUM%d" % n, "badge", 508, y + 25, 28, 28, str(ROW_BADGES[n - 1]))
    entry(S, str(30 + n), "label", 546, y, 204, 22, ROW_NAMES[n - 1])
raw("MOUSE_PIC", "Mouse", ("mouse,326,206,424,484,mouse.png,FALSE",) * 2)
entry("MOUSE_TEXT", "1", "title", 330, 172, 200, 32, ("Gaming mode", "Herní režim"))

# ---------------------------------------------------------------- sensitivity page
S = "SENSITIVITY"
SL_X, SL_W, TH = 541, 430, 26


def stops(x, w, n):
    return [x + TH // 2 + round((w - TH) / (n - 1) * k) for k in range(n)]


LEVEL_C = stops(SL_X, SL_W, 7)
entry(S, "1", "slider", SL_X, 264, SL_W, 26, "")
for k, key in enumerate(["2", "3", "4"]):
    entry(S, key, "slider", SL_X, 350 + k * 50, SL_W, 26, "")
entry(S, "5", "slider", SL_X, 500, SL_W, 26, "")
entry(S, "61", "switch_on", SL_X, 590, 110, 32, ("ON", "ZAP"))
entry(S, "62", "switch_off", SL_X, 590, 110, 32, ("OFF", "VYP"))
entry(S, "63", "switch_on", SL_X, 638, 110, 32, ("ON", "ZAP"))
entry(S, "64", "switch_off", SL_X, 638, 110, 32, ("OFF", "VYP"))
for i, c in enumerate(LEVEL_C):
    entry(S, str(11 + i), "dpi_value", c - 30, 224, 60, 28, "")
    entry(S, str(21 + i), "cell", c - 20, 212, 40, 8, "")
    entry(S, str(41 + i), "value", c - 30, 294, 60, 24, "")
entry(S, "18", "area", 516, 208, 480, 114, "")
for k, c in enumerate(stops(SL_X, SL_W, 4)):
    entry(S, str(50 + k), "rate", c - 40, 530, 80, 24, "")
entry(S, "54", "area", 516, 526, 480, 32, "")
T = "SENSITIVITY_TEXT"
entry(T, "1", "t", 330, 206, 190, 48, ("Sensitivity levels", "Úrovně citlivosti"))
entry(T, "2", "t", 330, 264, 200, 26, ("Active level", "Aktivní úroveň"))
entry(T, "3", "t", 330, 350, 200, 26, ("Pointer speed", "Rychlost ukazatele"))
entry(T, "4", "t", 330, 400, 200, 26, ("Scroll speed", "Rychlost posunu"))
entry(T, "5", "t", 330, 450, 200, 26, ("Double-click speed", "Rychlost dvojkliku"))
entry(T, "6", "t", 330, 500, 200, 26, ("Report rate", "Frekvence hlášení"))
entry(T, "7", "t", 330, 590, 200, 32, ("Acceleration", "Akcelerace"))
entry(T, "8", "t", 330, 638, 200, 32, ("Page scroll", "Posun po stránkách"))

# ---------------------------------------------------------------- lighting page
S = "LIGHT"
LX, LW = 500, 234
entry(S, "1", "slider", LX, 268, LW, 26, "")
entry(S, "2", "slider", LX, 318, LW, 26, "")
entry(S, "12", "slider", LX, 368, LW, 26, "")
entry(S, "3", "edit", 914, 390, 70, 32, "")
entry(S, "4", "edit", 990, 390, 70, 32, "")
entry(S, "5", "edit", 1066, 390, 70, 32, "")
entry(S, "6", "drop_effect", 540, 172, 210, 34, ("Steady colour", "Stálá barva"))
entry(S, "7", "switch_on", 540, 218, 110, 32, ("ON", "ZAP"))
entry(S, "8", "switch_off", 540, 218, 110, 32, ("OFF", "VYP"))
entry(S, "9", "btn_wide", 330, 644, 190, 36, ("Reset profile", "Obnovit profil"))
entry(S, "10", "btn_wide", 530, 644, 190, 36, ("Background", "Pozadí"))
entry(S, "11", "preview", 760, 389, 136, 34, "")
entry(S, "50", "area", 530, 168, 240, 42, "")
for k in range(7):
    entry(S, str(51 + k), "cell", 760 + k * 58, 434, 50, 24, "")
for i in range(24):
    r, c = divmod(i, 8)
    entry(S, str(21 + i), "swatch", 760 + c * 50, 470 + r * 38, 46, 32, "")
for k, c in enumerate(stops(LX, LW, 4)):
    entry(S, str(59 + k), "lift", c - 32, 398, 64, 24, "")
entry(S, "63", "area", 480, 364, 290, 62, "")
raw("LIGHT_PIC", "1", ("colors,760,250,400,130,ColorPick.png,FALSE",) * 2)
raw("LIGHT_PIC", "Light", ("light,330,440,410,190,light.png,FALSE",) * 2)
T = "LIGHT_TEXT"
entry(T, "1", "t", 330, 172, 200, 34, ("Lighting", "Osvětlení"))
raw(T, "LiftOff", ("OFF", "VYP"))  # the label of lift-off code 0
entry(T, "2", "t", 760, 212, 400, 34, ("Colour", "Barva"))
entry(T, "3", "t", 330, 268, 170, 26, ("Brightness", "Jas"))
entry(T, "4", "t", 330, 318, 170, 26, ("Effect speed", "Rychlost efektu"))
entry(T, "5", "t", 330, 172, 200, 34, ("Effect", "Efekt"))
entry(T, "6", "t", 330, 368, 170, 26, ("Lift-off distance", "Výška zvednutí"))
entry(T, "7", "t", 760, 586, 400, 40, ("This effect uses its own colours.", "Tento efekt má vlastní barvy."))
entry(T, "8", "t", 330, 218, 200, 32, ("Colour cycle", "Střídání barev"))

# ---------------------------------------------------------------- macro editor (main window size)
S = "MACRO_EDIT_POS"
entry(S, "1", "btnacc_dlg", 940, 644, 106, 36, ("Save", "Uložit"))
entry(S, "2", "btn_dlg", 1054, 644, 106, 36, ("Cancel", "Zrušit"))
entry(S, "3", "rec_idle", 740, 290, 200, 44, ("Record", "Nahrát"))
entry(S, "33", "rec_active", 740, 290, 200, 44, ("Stop", "Zastavit"))
entry(S, "4", "btn_edit", 336, 644, 92, 36, ("Change", "Změnit"))
entry(S, "5", "btn_edit", 432, 644, 92, 36, ("Delete", "Smazat"))
entry(S, "6", "btn_edit", 528, 644, 92, 36, ("Up", "Nahoru"))
entry(S, "7", "btn_edit", 624, 644, 92, 36, ("Down", "Dolů"))
for k, t in enumerate([("Recorded", "Nahrané"), ("Fixed", "Pevné"), ("None", "Žádné")]):
    entry(S, str(8 + k), "tab_mode3", 740 + k * 142, 378, 136, 34, t)
for k, t in enumerate([("Once", "Jednou"), ("Count", "Počet"), ("Hold", "Držet"), ("Toggle", "Střídat")]):
    entry(S, str(11 + k), "tab_mode4", 740 + k * 106, 498, 102, 34, t)
entry(S, "15", "edit", 740, 240, 420, 34, "")
entry(S, "16", "edit", 740, 424, 90, 32, "")
entry(S, "17", "edit", 740, 544, 90, 32, "")
entry(S, "18", "list", 336, 214, 380, 376, ("Delay ", "Prodleva "))
T = "MACRO_EDIT_TEXT"
entry(T, "1", "t", 336, 172, 380, 34, ("Macro editor", "Editor makra"))
entry(T, "2", "t", 740, 214, 420, 24, ("Name", "Název"))
entry(T, "3", "t", 336, 596, 380, 44, ("Select an event to change or move it.",
                                     "Vyberte událost k úpravě."))
entry(T, "4", "t", 740, 350, 420, 24, ("Delay between events", "Prodleva mezi událostmi"))
entry(T, "5", "t", 740, 470, 420, 24, ("Repeat", "Opakování"))
entry(T, "6", "t", 836, 424, 60, 32, ("ms", "ms"))
entry(T, "7", "t", 900, 424, 260, 32, ("Fixed delay only", "Jen pro pevnou"))
entry(T, "8", "t", 836, 544, 100, 32, ("times", "krát"))
entry(T, "9", "t", 950, 290, 210, 44, ("Keys and buttons", "Klávesy a tlačítka"))
entry(T, "10", "t", 740, 590, 420, 40, ("A macro holds up to 92 events.", "Makro pojme nejvýše 92 událostí."))
entry(T, "11", "t", 940, 544, 220, 32, ("Count: 1 to 15", "Počet: 1 až 15"))
entry(T, "12", "t", 740, 172, 420, 34, ("Settings", "Nastavení"))
entry(T, "20", "t", 740, 290, 200, 44, ("Stop recording", "Zastavit nahrávání"))

# ---------------------------------------------------------------- recoil editor (main window size)
S = "PRESSUREGUN_EDIT_POS"
entry(S, "2", "btn_dlg", 1054, 644, 106, 36, ("Close", "Zavřít"))
entry(S, "3", "btnacc_dlg", 940, 644, 106, 36, ("Save", "Uložit"))
entry(S, "4", "drop_shots", 460, 258, 90, 34, "1")
RC_X = 620
entry(S, "9", "spin_up", RC_X, 300, 44, 22, "")
entry(S, "12", "edit", RC_X, 324, 44, 28, "")
entry(S, "10", "spin_down", RC_X, 354, 44, 22, "")
entry(S, "5", "spin_up", RC_X, 396, 44, 22, "")
entry(S, "13", "edit", RC_X, 420, 44, 28, "")
entry(S, "6", "spin_down", RC_X, 450, 44, 22, "")
entry(S, "7", "spin_left", RC_X, 492, 44, 22, "")
entry(S, "14", "edit", RC_X, 516, 44, 28, "")
entry(S, "8", "spin_right", RC_X, 546, 44, 22, "")
entry(S, "11", "edit", 460, 216, 300, 34, "")
raw("PRESSUREGUN_EDIT_PIC", "1", ("panel,326,168,836,524,recoil_panel.png,FALSE",) * 2)
raw("PRESSUREGUN_EDIT_PIC", "2", ("column,618,294,48,276,recoil_column.png,FALSE",) * 2)
for i in range(8):
    raw("PRESSUREGUN_EDIT_PIC", str(3 + i), ("preset,1008,300,150,100,recoil_%d.png,FALSE" % i,) * 2)
T = "PRESSUREGUN_EDIT_TEXT"
entry(T, "1", "t", 336, 172, 500, 34, ("Recoil editor", "Editor zpětného rázu"))
entry(T, "2", "t", 336, 216, 120, 34, ("Name", "Název"))
entry(T, "3", "t", 336, 258, 120, 34, ("Shots", "Výstřely"))
entry(T, "4", "t", 336, 324, 270, 28, ("Delay (ms)", "Prodleva (ms)"))
entry(T, "5", "t", 336, 420, 270, 28, ("Vertical", "Svisle"))
entry(T, "6", "t", 336, 516, 270, 28, ("Horizontal", "Vodorovně"))

# ---------------------------------------------------------------- colour picker (Main2, 480 x 320)
S = "COLOR_POS"
entry(S, "1", "dlg_close", 438, 12, 30, 30, "")
entry(S, "2", "btnacc_small", 346, 268, 116, 36, ("OK", "OK"))
entry(S, "3", "btn_small", 222, 268, 116, 36, ("Cancel", "Zrušit"))
entry(S, "4", "preview", 236, 226, 90, 32, "")
raw("COLOR_POS_PIC", "1", ("colors,40,66,400,130,ColorPick.png,FALSE",) * 2)
entry("COLOR_POS_TEXT", "1", "t", 20, 10, 400, 34, ("Indicator colour", "Barva indikátoru"))
entry("COLOR_POS_TEXT", "2", "t", 24, 226, 200, 32, ("Colour: ", "Barva: "))

# ---------------------------------------------------------------- preferences (Main4, 480 x 260)
S = "OPTION_POS"
entry(S, "1", "btn_small", 222, 208, 116, 36, ("Cancel", "Zrušit"))
entry(S, "2", "btnacc_small", 346, 208, 116, 36, ("OK", "OK"))
entry(S, "3", "drop_lang", 222, 74, 220, 34, ("English", "Čeština"))
T = "OPTION_POS_TEXT"
entry(T, "1", "t", 20, 10, 270, 34, ("Preferences", "Předvolby"))
entry(T, "2", "t", 24, 74, 190, 34, ("Language", "Jazyk"))
entry(T, "3", "t", 24, 124, 432, 60, ("The new language shows at once;\\r\\nOK keeps it and Cancel goes back.",
                                     "Nový jazyk se projeví hned;\\r\\nOK jej ponechá a Zrušit vrátí původní."))
entry(T, "4", "t", 300, 10, 160, 34, ("Version 0.1", "Verze 0.1"))

# ---------------------------------------------------------------- macro selection (Main3, 520 x 560)
S = "MACRO_SEL_POS"
entry(S, "1", "dlg_close", 478, 12, 30, 30, "")
entry(S, "2", "btnacc_small", 386, 508, 116, 36, ("OK", "OK"))
entry(S, "3", "btn_small", 262, 508, 116, 36, ("Cancel", "Zrušit"))
entry(S, "6", "list", 20, 60, 480, 380, "")
entry(S, "11", "t", 20, 10, 440, 34, ("Choose a macro", "Vyberte makro"))
entry("SEL_MACRO_POS", "4", "drop_loop", 20, 454, 230, 34, ("Run once", "Spustit jednou"))
entry("SEL_MACRO_POS", "5", "edit", 260, 454, 60, 34, "")

# ---------------------------------------------------------------- recoil selection (Main5, 820 x 600)
S = "Pressuregun_Sel_Pos"
entry(S, "1", "dlg_close", 778, 12, 30, 30, "")
entry(S, "2", "btnacc_small", 688, 548, 116, 36, ("OK", "OK"))
entry(S, "3", "btn_small", 564, 548, 116, 36, ("Cancel", "Zrušit"))
entry(S, "4", "drop_loop", 300, 480, 230, 34, ("Run once", "Spustit jednou"))
entry(S, "5", "edit", 540, 480, 60, 34, "")
entry(S, "6", "list", 20, 60, 260, 460, "")
entry(S, "39", "drop_shots", 420, 60, 90, 34, "1")
SC_X = 420
entry(S, "34", "spin_up", SC_X, 112, 44, 22, "")
entry(S, "36", "edit", SC_X, 136, 44, 28, "")
entry(S, "35", "spin_down", SC_X, 166, 44, 22, "")
entry(S, "30", "spin_up", SC_X, 208, 44, 22, "")
entry(S, "37", "edit", SC_X, 232, 44, 28, "")
entry(S, "31", "spin_down", SC_X, 262, 44, 22, "")
entry(S, "32", "spin_left", SC_X, 304, 44, 22, "")
entry(S, "38", "edit", SC_X, 328, 44, 28, "")
entry(S, "33", "spin_right", SC_X, 358, 44, 22, "")
raw(S, "0", ("preset,600,396,150,100,recoil_0.png,FALSE",) * 2)
raw(S, "7", ("preset,600,396,150,100,recoil_7.png,FALSE",) * 2)
entry(S, "13", "t", 20, 10, 500, 34, ("Choose a recoil sequence", "Vyberte sekvenci zpětného rázu"))
entry(S, "14", "t", 300, 60, 116, 34, ("Shots", "Výstřely"))
entry(S, "15", "t", 300, 136, 116, 28, ("Delay", "Prodleva"))
entry(S, "16", "t", 300, 232, 116, 28, ("Vertical", "Svisle"))
entry(S, "17", "t", 300, 328, 116, 28, ("Horizontal", "Vodorovně"))

# ---------------------------------------------------------------- warning window (Main2, 480 x 320)
S = "WARN_POS"
entry(S, "1", "dlg_close", 438, 12, 30, 30, "")
entry(S, "2", "btnacc_small", 346, 268, 116, 36, ("OK", "OK"))
entry(S, "3", "btnacc_small", 222, 268, 116, 36, ("Reset", "Obnovit"))
entry(S, "4", "btn_small", 346, 268, 116, 36, ("Cancel", "Zrušit"))
# The question about unapplied changes (code 21): Apply, Discard, Back.
entry(S, "5", "btnacc_small", 346, 268, 116, 36, ("Apply", "Použít"))
entry(S, "6", "btn_small", 222, 268, 116, 36, ("Discard", "Zahodit"))
entry(S, "7", "btn_small", 98, 268, 116, 36, ("Back", "Zpět"))
entry(S, "12", "t", 108, 60, 348, 190, ("Something went wrong.", "Něco se nepovedlo."))
# The window draws the message from the middle of entry 12 down (its top moved
# by half the free height of one line), so the picture sits at that height too,
# beside the message rather than above it.
raw("WARN_PIC", "1", ("warn,24,126,64,64,warn.png,FALSE",) * 2)
W = "WARN_TEXT"
raw(W, "11", ("At least one button must keep the Left click function.",
              "Aspoň jedno tlačítko musí mít funkci Levé kliknutí."))
raw(W, "13", ("The list is full: it holds 100 entries. Delete one first.",
              "Seznam je plný: obsahuje 100 položek. Nejprve jednu smažte."))
raw(W, "14", ("Recording stopped: a macro holds at most 92 events.",
              "Nahrávání skončilo: makro pojme nejvýše 92 událostí."))
raw(W, "16", ("Another profile already has this name. Choose a different one.",
              "Tento název už používá jiný profil. Zvolte prosím jiný název."))
raw(W, "17", ("At most four buttons can run a macro or a recoil sequence.",
              "Makro nebo zpětný ráz mohou spouštět nejvýše čtyři tlačítka."))
raw(W, "18", ("A button of one of the profiles uses this entry. Give that button another function first.",
              "Tuto položku používá tlačítko některého z profilů. Nejprve mu přiřaďte jinou funkci."))
raw(W, "19", ("Reset this profile to its default settings? This cannot be undone.",
              "Obnovit výchozí nastavení tohoto profilu? Změnu nelze vrátit."))
raw(W, "20", ("Another program changed these settings while you were editing them too. Your values were applied:",
              "Tato nastavení mezitím změnil i jiný program. Použity byly vaše hodnoty:"))
raw(W, "21", ("Some changes have not been applied yet. Apply them before you go on?",
              "Některé změny ještě nebyly použity. Chcete je použít, než budete pokračovat?"))
# Failures the user can act on; shown in the same window, without a number.
raw(W, "ImportFailed", ("The file could not be read. Check that it still exists and that you may read it, then import it again.",
                        "Soubor nelze přečíst. Ověřte, že stále existuje a že ho smíte číst, a importujte ho znovu."))
raw(W, "ExportFailed", ("The file could not be written. Choose a folder where you may save files, then export again.",
                        "Soubor nelze zapsat. Zvolte složku, do které smíte ukládat, a exportujte ho znovu."))
raw(W, "ListNotSaved", ("The list could not be saved. Check the free disk space and your settings folder, then try again.",
                        "Seznam nelze uložit. Zkontrolujte volné místo na disku a složku s nastavením a zkuste to znovu."))
raw(W, "RecoilNotSaved", ("The recoil sequence could not be saved. Check the free disk space and your settings folder, then save it again.",
                          "Sekvenci zpětného rázu nelze uložit. Zkontrolujte místo na disku a složku s nastavením a uložte ji znovu."))
raw(W, "StoreUnreadable", ("The list of recoil sequences could not be read, so nothing was saved. Close this window and try again.",
                           "Seznam sekvencí zpětného rázu nelze přečíst, proto se nic neuložilo. Okno zavřete a otevřete ho znovu."))
raw(W, "EntryGone", ("Another program deleted this entry while you were editing it. Save your version as a new entry?",
                     "Jiný program tuto položku smazal, zatímco jste ji upravovali. Uložit vaši verzi jako novou položku?"))
raw(W, "EntryGoneChooseAnother", ("Another program deleted this entry meanwhile. Choose another one.",
                                  "Jiný program tuto položku mezitím smazal. Vyberte prosím jinou."))
raw(W, "MacroNotSaved", ("The macro could not be saved. Check the free disk space and your settings folder, then save it again.",
                         "Makro nelze uložit. Zkontrolujte místo na disku a složku s nastavením a uložte ho znovu."))
raw(W, "EntryChangedElsewhere", ("Another program changed this entry while you were editing it too. Your version was saved:",
                                 "Tuto položku mezitím změnil i jiný program. Uložena byla vaše verze:"))
raw(W, "DeleteEntry", ("Delete \"%1\" for good?",
                       "Smazat „%1“ natrvalo?"))
raw(W, "HelperRefused", ("The settings were saved, but the device helper refused them: a button names a macro or recoil sequence that is missing, or a file is damaged. The mouse keeps the settings it had.",
                         "Nastavení se uložilo, ale pomocník zařízení ho odmítl: tlačítko odkazuje na chybějící makro nebo sekvenci zpětného rázu, nebo je soubor poškozený. Myš si ponechává dosavadní nastavení."))
# The buttons of the questions above.
raw(W, "AnswerSaveAsNew", ("Save", "Uložit"))
raw(W, "AnswerDiscard", ("Discard", "Zahodit"))
raw(W, "AnswerDelete", ("Delete", "Smazat"))
raw(W, "AnswerCancel", ("Cancel", "Zrušit"))
# Notices of damage found in the files; the window names the files and buttons.
raw(W, "FilesDamaged", ("These settings files were damaged. What could be read is shown, and each file as it was is kept beside it, its name ending in .damaged:",
                        "Tyto soubory s nastavením byly poškozené. Zobrazeno je, co šlo přečíst, a každý soubor je v původní podobě uložen vedle, s koncovkou .damaged:"))
raw(W, "ButtonsReset", ("Back to their default function:",
                        "Výchozí funkci mají opět:"))
raw(W, "StepsKept", ("The list of these buttons' macros or recoil sequences was damaged, so they keep the steps they had:",
                     "Seznam maker nebo sekvencí zpětného rázu těchto tlačítek byl poškozený, proto si ponechají své dosavadní kroky:"))
raw(W, "ProfileButton", ("profile %1, button %2",
                         "profil %1, tlačítko %2"))
raw(W, "ApplyFailed", ("The settings could not be saved. Check the free disk space and your settings folder, then press Apply once more.",
                       "Nastavení nelze uložit. Zkontrolujte volné místo na disku a složku s nastavením a pak stiskněte Použít ještě jednou."))

# ---------------------------------------------------------------- file dialogs' filters (key = extension)
for ext, text in (("ini", ("Configure File(*.ini)", "Konfigurační soubor(*.ini)")),
                  ("jpg", ("JPG File(*.jpg)", "Obrázek JPG(*.jpg)")),
                  ("mac", ("Macro File(*.mac)", "Soubor makra(*.mac)")),
                  ("mmac", ("M-Macro File(*.mmac)", "Soubor zpětného rázu(*.mmac)"))):
    raw("FILE_FILTER", ext, text)

# ---------------------------------------------------------------- function names (key = code in hex)
FUNC = {
    16: ("Profile", "Profil"),
    64: ("Spectrum", "Spektrum"), 65: ("Seven colours", "Sedm barev"), 66: ("Breathing", "Dýchání"),
    67: ("Wave", "Vlna"), 68: ("Reactive", "Reakce"), 69: ("Rainbow", "Duha"),
    70: ("Steady colour", "Stálá barva"),
    96: ("Run once", "Spustit jednou"), 97: ("Repeat count", "Opakovat"),
    98: ("While held", "Při držení"), 99: ("Toggle on/off", "Přepínání"),
    112: ("Edit", "Upravit"), 113: ("Export", "Exportovat"), 114: ("Delete", "Smazat"),
    128: ("Czech", "Čeština"), 129: ("English", "English"),
    144: ("Macro", "Makro"), 145: ("Recoil", "Zpětný ráz"),
    160: ("Left click", "Levé kliknutí"), 161: ("Right click", "Pravé kliknutí"),
    162: ("Middle click", "Prostřední klik"), 163: ("Back", "Zpět"), 164: ("Forward", "Vpřed"),
    165: ("Double click", "Dvojklik"), 166: ("Macro", "Makro"), 167: ("Recoil control", "Zpětný ráz"),
    168: ("Media", "Multimédia"), 169: ("Sensitivity", "Citlivost"), 170: ("Browser", "Prohlížeč"),
    171: ("Disabled", "Vypnuto"),
    172: ("Game key M", "Herní klávesa M"), 173: ("Game key =", "Herní klávesa ="),
    174: ("Game key F", "Herní klávesa F"), 175: ("Game key 0", "Herní klávesa 0"),
    176: ("Game key 9", "Herní klávesa 9"), 177: ("Game key 8", "Herní klávesa 8"),
    178: ("Game key 7", "Herní klávesa 7"),
    192: ("Play/Pause", "Přehrát/pauza"), 193: ("Stop", "Zastavit"), 194: ("Previous track", "Předchozí"),
    195: ("Next track", "Další skladba"), 196: ("Volume up", "Hlasitost +"), 197: ("Volume down", "Hlasitost -"),
    198: ("Mute", "Ztlumit"), 199: ("Media player", "Přehrávač"), 200: ("Calculator", "Kalkulačka"),
    201: ("File manager", "Správce souborů"), 202: ("E-mail", "E-mail"),
    208: ("DPI up", "DPI nahoru"), 209: ("DPI down", "DPI dolů"), 210: ("DPI cycle", "DPI dokola"),
    211: ("Sniper (hold)", "Sniper (držet)"), 212: ("Report rate", "Frekvence hlášení"),
    213: ("Next profile", "Další profil"), 214: ("Lighting effect", "Světelný efekt"),
    215: ("Lighting on/off", "Světlo zap/vyp"),
    224: ("Browser home", "Domů"), 225: ("Browser back", "Prohlížeč zpět"),
    226: ("Browser forward", "Prohlížeč vpřed"), 227: ("Refresh", "Obnovit stránku"),
    228: ("Stop loading", "Zastavit načítání"), 229: ("Search", "Hledat"), 230: ("Favourites", "Oblíbené"),
}
for code in sorted(FUNC):
    raw("FUNC_STRING", "%X" % code, FUNC[code])


# ---------------------------------------------------------------- the device helper's tray and notices
# %1, %2, %3 are filled in by the helper: the profile's name, the level's
# number (from 1) and its resolution (the sniper's while it is held).
raw("HELPER", "TrayTip", ("%1 - level %2: %3 DPI", "%1 – úroveň %2: %3 DPI"))
raw("HELPER", "OsdLevel", ("Level %2: %3 DPI", "Úroveň %2: %3 DPI"))
raw("HELPER", "OsdSniper", ("Sniper: %3 DPI", "Sniper: %3 DPI"))
raw("HELPER", "Osd", ("On-screen display", "Zobrazení na obrazovce"))
raw("HELPER", "Settings", ("Settings...", "Nastavení…"))
raw("HELPER", "Quit", ("Quit", "Ukončit"))


# ---------------------------------------------------------------- names for screen readers
# Controls that show only a picture, or whose caption is a value (a function, a
# resolution), are named here; the key is "<section>.<key>" of the control's
# own entry above.
ACC = [
    ("WINDOW.main", ("Mouse settings", "Nastavení myši")),
    ("WINDOW.colour", ("Colour", "Barva")),
    ("WINDOW.preferences", ("Preferences", "Předvolby")),
    ("WINDOW.warning", ("Message", "Zpráva")),
    ("WINDOW.macroSelect", ("Choose a macro", "Výběr makra")),
    ("WINDOW.recoilSelect", ("Choose a recoil sequence", "Výběr zpětného rázu")),
    ("WINDOW.macroEditor", ("Macro editor", "Editor makra")),
    ("WINDOW.recoilEditor", ("Recoil editor", "Editor zpětného rázu")),
    ("MENU.function", ("Button functions", "Funkce tlačítka")),
    ("MENU.row", ("Entry actions", "Akce položky")),
    ("MENU.loop", ("Repeat mode", "Režim opakování")),
    ("MENU.Light", ("Choices", "Volby")),
    ("MENU.DPI", ("Resolutions", "Rozlišení")),
    ("MENU.PressureGun", ("Shot count", "Počet výstřelů")),
    ("SCROLLBAR", ("Scroll bar", "Posuvník")),
    ("LIST_ROW_MENU", ("Entry actions", "Akce položky")),
    ("MAIN.1", ("Preferences", "Předvolby")),
    ("MAIN.2", ("Minimise", "Minimalizovat")),
    ("MAIN.3", ("Close", "Zavřít")),
    ("MAIN.24", ("Saved macros and recoil sequences", "Uložená makra a sekvence")),
    ("MAIN.31", ("New entry", "Nová položka")),
    ("MAIN.32", ("Import entry", "Načíst položku")),
    ("MAIN.33", ("Export entry", "Uložit položku")),
    ("MAIN.34", ("Edit entry", "Upravit položku")),
    ("MAIN.35", ("Delete entry", "Smazat položku")),
    ("Mouse.51", ("Gaming mode on", "Herní režim zapnut")),
    ("Mouse.52", ("Gaming mode off", "Herní režim vypnut")),
    ("SENSITIVITY.1", ("Active level", "Aktivní úroveň")),
    ("SENSITIVITY.2", ("Pointer speed", "Rychlost ukazatele")),
    ("SENSITIVITY.3", ("Scroll speed", "Rychlost posunu")),
    ("SENSITIVITY.4", ("Double-click speed", "Rychlost dvojkliku")),
    ("SENSITIVITY.5", ("Report rate", "Frekvence hlášení")),
    ("SENSITIVITY.61", ("Acceleration on", "Akcelerace zapnuta")),
    ("SENSITIVITY.62", ("Acceleration off", "Akcelerace vypnuta")),
    ("SENSITIVITY.63", ("Page scroll on", "Posun po stránkách zapnut")),
    ("SENSITIVITY.64", ("Page scroll off", "Posun po stránkách vypnut")),
    ("LIGHT.1", ("Brightness", "Jas")),
    ("LIGHT.2", ("Effect speed", "Rychlost efektu")),
    ("LIGHT.12", ("Lift-off distance", "Výška zvednutí")),
    ("LIGHT.3", ("Red", "Červená")),
    ("LIGHT.4", ("Green", "Zelená")),
    ("LIGHT.5", ("Blue", "Modrá")),
    ("LIGHT.6", ("Lighting effect", "Světelný efekt")),
    ("LIGHT.7", ("Colour cycle on", "Střídání barev zapnuto")),
    ("LIGHT.8", ("Colour cycle off", "Střídání barev vypnuto")),
    ("MACRO_EDIT_POS.15", ("Macro name", "Název makra")),
    ("MACRO_EDIT_POS.16", ("Fixed delay in ms", "Pevná prodleva v ms")),
    ("MACRO_EDIT_POS.17", ("Repeat count", "Počet opakování")),
    ("MACRO_EDIT_POS.18", ("Macro events", "Události makra")),
    ("MACRO_EDIT_POS.empty", ("No events yet", "Zatím žádné události")),
    ("MACRO_EDIT_POS.down", ("pressed", "stisk")),
    ("MACRO_EDIT_POS.up", ("released", "uvolnění")),
    ("MACRO_SEL_POS.1", ("Close", "Zavřít")),
    ("MACRO_SEL_POS.6", ("Macros", "Makra")),
    ("SEL_MACRO_POS.4", ("Repeat mode", "Režim opakování")),
    ("SEL_MACRO_POS.5", ("Repeat count", "Počet opakování")),
    ("Pressuregun_Sel_Pos.1", ("Close", "Zavřít")),
    ("Pressuregun_Sel_Pos.4", ("Repeat mode", "Režim opakování")),
    ("Pressuregun_Sel_Pos.5", ("Repeat count", "Počet opakování")),
    ("Pressuregun_Sel_Pos.6", ("Recoil sequences", "Sekvence zpětného rázu")),
    ("Pressuregun_Sel_Pos.39", ("Shots", "Výstřely")),
    ("PRESSUREGUN_EDIT_POS.4", ("Shots", "Výstřely")),
    ("PRESSUREGUN_EDIT_POS.11", ("Recoil name", "Název zpětného rázu")),
    ("COLOR_POS.1", ("Close", "Zavřít")),
    ("OPTION_POS.3", ("Language", "Jazyk")),
    ("WARN_POS.1", ("Close", "Zavřít")),
]
for n in range(1, 8):
    ACC.append(("MOUSE.BTN%d" % n, ("%s function" % ROW_NAMES[n - 1][0], "Funkce: %s" % ROW_NAMES[n - 1][1])))
for i in range(6):
    ACC.append(("MAIN.%d" % (12 + i), ("Profile %d picture" % (i + 1), "Obrázek profilu %d" % (i + 1))))
for i in range(7):
    ACC.append(("SENSITIVITY.%d" % (11 + i), ("Level %d resolution" % (i + 1), "Rozlišení úrovně %d" % (i + 1))))
for i in range(24):
    ACC.append(("LIGHT.%d" % (21 + i), ("Colour %d" % (i + 1), "Barva %d" % (i + 1))))
# The shot columns of both recoil windows: delay, vertical and horizontal
# fields with their step buttons.
for section, keys in (("PRESSUREGUN_EDIT_POS", ("12", "13", "14", "9", "10", "5", "6", "7", "8")),
                      ("Pressuregun_Sel_Pos", ("36", "37", "38", "34", "35", "30", "31", "32", "33"))):
    texts = [("Delay", "Prodleva"), ("Vertical", "Svisle"), ("Horizontal", "Vodorovně"),
             ("Longer delay", "Delší prodleva"), ("Shorter delay", "Kratší prodleva"),
             ("Vertical up", "Svisle nahoru"), ("Vertical down", "Svisle dolů"),
             ("Horizontal left", "Vodorovně vlevo"), ("Horizontal right", "Vodorovně vpravo")]
    for key, text in zip(keys, texts):
        ACC.append(("%s.%s" % (section, key), text))
for key, text in ACC:
    raw("ACCESSIBLE", key, text)


def value_for(v, lang):
    if isinstance(v, tuple) and len(v) == 7:
        name, x, y, w, h, text, flag = v
        t = text[lang]
        assert "," not in t, t
        return "%s,%d,%d,%d,%d,%s,%s" % (name, x, y, w, h, t, flag)
    return v[lang]


def write(path, lang):
    out = []
    current = None
    for section, key, v in LAYOUT:
        if section != current:
            out.append("[%s]" % section)
            current = section
        out.append("%s=%s" % (key, value_for(v, lang)))
    text = "\r\n".join(out) + "\r\n"
    if all(ord(c) < 128 for c in text):
        data = text.encode("ascii")
    else:
        data = b"\xff\xfe" + text.encode("utf-16-le")
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "."
    lan = os.path.join(root, "data", "Lan")
    os.makedirs(lan, exist_ok=True)
    # Sections must be contiguous: a second block of the same name would be ignored on read.
    seen, last = set(), None
    for section, _, _ in LAYOUT:
        if section != last:
            assert section.lower() not in seen, "section split: " + section
            seen.add(section.lower())
            last = section
    write(os.path.join(lan, "skin_En.ini"), 0)
    write(os.path.join(lan, "skin_Cs.ini"), 1)


if __name__ == "__main__":
    main()
