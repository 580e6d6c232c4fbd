// Writes the seed corpus into <folder>/datensatz, <folder>/einstellungen, <folder>/csv,
// <folder>/kodierung and <folder>/kasse:
// records from the program's own encoder (the short layout rearranged from it), cut and
// oversized files, settings files as the program writes them plus a few hand-written variants,
// key tables as the program exports them plus the forms spreadsheets save, a table in every
// encoding the reader takes and in the ones it refuses, and the byte streams a register hears.
#include <QString>
#include <QStringEncoder>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include "Kassenstrom.h"
#include "Satzbild.h"
#include "core/daten/Cp1252.h"
#include "core/daten/Datendatei.h"
#include "core/daten/KassenDaten.h"
#include "core/einstellungen/EinstellungenDatei.h"
#include "core/tabelle/CsvTabelle.h"
#include "core/uebertragung/Sendedaten.h"
#include "core/uebertragung/Sendeformat.h"

namespace {

void ablegen(const std::string& pfad, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(pfad).parent_path());
    std::ofstream datei(pfad, std::ios::binary | std::ios::trunc);
    datei << bytes;
    if (!datei.flush()) {
        std::fprintf(stderr, "cannot write %s\n", pfad.c_str());
        std::exit(1);
    }
}

// Every field differs, prices lie on and beyond the bounds of what a field can show, texts
// have every length and bytes of the whole character set.
KassenDaten musterDaten() {
    KassenDaten d;
    d.kopf = "Kopf \x80\xC4\xE4\xDF\xFF 0123456789";
    d.reserve1 = 0x1234;
    d.reserve2 = -2;
    d.bedProzent = 150;
    d.reserve3 = 7;
    const int32_t grenzen[] = {0, 1, -1, 999, 9999999, 10000000, -999999, -1000000, INT32_MAX, INT32_MIN};
    for (size_t k = 0; k < KassenDaten::tasten; ++k) {
        d.preis[k] = k < std::size(grenzen) ? grenzen[k] : int32_t(k * 12345);
        d.bedPreis[k] = d.preis[k] / -3;
        for (size_t t = 0; t < KassenDaten::textZeilen; ++t) {
            std::string s = "T" + std::to_string(t + 1) + "K" + std::to_string(k + 1) + char(0x80 + 7 * t + k);
            s.resize((k + t) % 13, char('a' + t));
            d.texte[t][k] = s;
        }
    }
    return d;
}

// The short 20-key layout of a record's first 20 keys, moved out of the long layout.
std::string kurzerSatz(const KassenDaten& d) {
    const std::string lang = kassenDatenKodieren(d);
    std::string kurz = lang.substr(0, Satzbild::zahlenEnde);
    kurz.resize(kurzeSatzLaenge);
    for (size_t k = 0; k < kurzesBild.tasten; ++k) {
        kurz.replace(kurzesBild.preisOffset(k), 4, lang, langesBild.preisOffset(k), 4);
        kurz.replace(kurzesBild.bedPreisOffset(k), 4, lang, langesBild.bedPreisOffset(k), 4);
        for (size_t t = 0; t < KassenDaten::textZeilen; ++t)
            kurz.replace(kurzesBild.textOffset(t, k), Satzbild::textBreite, lang, langesBild.textOffset(t, k),
                         Satzbild::textBreite);
    }
    return kurz;
}

void datensaetze(const std::string& ordner) {
    const KassenDaten muster = musterDaten();
    const std::string lang = kassenDatenKodieren(muster);
    const std::string kurz = kurzerSatz(muster);
    ablegen(ordner + "/vorgabe20.kas", kassenDatenKodieren(eingebauteVorgabe(Kassentyp::zwanzigTasten())));
    ablegen(ordner + "/vorgabe32.kas", kassenDatenKodieren(eingebauteVorgabe(Kassentyp::zweiunddreissigTasten())));
    ablegen(ordner + "/muster_lang.kas", lang);
    ablegen(ordner + "/muster_kurz.kas", kurz);
    ablegen(ordner + "/kurz_2000.kas", kurz + std::string(2000 - kurz.size(), '\xEE'));
    ablegen(ordner + "/lang_3000.kas", lang + std::string(3000 - lang.size(), '\x11'));
    ablegen(ordner + "/abgeschnitten_1488.kas", kurz.substr(0, kurzeSatzLaenge - 1));
    ablegen(ordner + "/abgeschnitten_2364.kas", lang.substr(0, langeSatzLaenge - 1));
    ablegen(ordner + "/abgeschnitten_300.kas", lang.substr(0, 300));
    // Length bytes above every capacity, unused bytes not 0.
    ablegen(ordner + "/laengen_ff.kas", std::string(langeSatzLaenge, '\xFF'));
}

void einstellungen(const std::string& ordner) {
    Einstellungswerte vorgabe;
    vorgabe.datenPfad = "/home/kasse/.local/share/bonomat/Daten/";
    ablegen(ordner + "/vorgabe.ini", einstellungenText(vorgabe));
    ablegen(ordner + "/com3_fuenf_texte.ini", einstellungenText({3, 250, 10, false, true, "/srv/kassen/Daten/"}));
    ablegen(ordner + "/prozent_aus_datei.ini", einstellungenText({4, 9999, 0, true, false, "/home/k\xE4se/Daten/"}));
    ablegen(ordner + "/zahlenformen.ini",
            "[verz]\n  +0x1F4\n[RABATT]\n$FFFF\n[Rabatt]\n-5\n[Verz]\n70000\n[Com]\nCOM6\n[5_Tasten]\ntrue\n");
    ablegen(ordner + "/ohne_wert.ini", "[Com]\r\nCOM2\r\n[PRBEDTEXT]\r\nFalse\r\n[DatenPfad]");
}

void tabellen(const std::string& ordner) {
    bool zuGross = false;
    const auto exportiert = [&zuGross](const KassenDaten& d, int tasten) {
        return csvExportieren(felderAusDatensatz(d, zuGross), tasten, d.bedProzent > 100 ? 100 : d.bedProzent)
            .toStdString();
    };
    ablegen(ordner + "/vorgabe20.csv", exportiert(eingebauteVorgabe(Kassentyp::zwanzigTasten()), 20));
    ablegen(ordner + "/muster32.csv", exportiert(musterDaten(), 32));
    // Windows-1252, ',' and decimal points, columns moved, every cell quoted in one row, no
    // line end at the end.
    ablegen(ordner + "/tabellenkalkulation.csv",
            "Text1,Preis,Taste,BedPreis,Text2,Text5,Text3,Text4\nKaffee,1.5,3,,gro\xDF,,,,,\n"
            "K\xE4se,-1.15,1,,\"Br\xF6tchen, 2\",,,\n,,,,,,,\n,10,Rabatt,,,,,\n"
            "\"Wasser 0.5l\",\"0.05\",\"7\",\"0.04\",\"\",\"\",\"\",\"\"\nTarvik Kasse,,Kopf,,,,,");
    ablegen(ordner + "/zeilen_in_anfuehrung.csv",
            "\xEF\xBB\xBFTaste;Preis;BedPreis;Text1;Text2;Text3;Text4;Text5\r\n1;;;\"A\r\nB\";\"\"\"\";\" x\"\r\n"
            "Kopf;;;\"K;\"\"\"\r\nRabatt;100\r\n2;-1;;\t\r\n");
}

// One exported table in each encoding, and the files the decision is about: Windows-1252 that
// is also UTF-8 of a character outside it, UTF-8 and Windows-1252 mixed, broken UTF-16 and
// UTF-8.
void kodierungen(const std::string& ordner) {
    bool zuGross = false;
    // The first rows are enough for the encoding, and keep UTF-16 within the fuzzer's length.
    const QString text =
        QString::fromUtf8(csvExportieren(felderAusDatensatz(musterDaten(), zuGross), 20, 10).mid(3)).left(800);
    const QByteArray utf8 = text.toUtf8();
    const auto utf16 = [&text](QStringConverter::Encoding kodierung) {
        QStringEncoder kodierer(kodierung, QStringConverter::Flag::WriteBom);
        return QByteArray(kodierer.encode(text)).toStdString();
    };
    ablegen(ordner + "/utf8_bom.csv", "\xEF\xBB\xBF" + utf8.toStdString());
    ablegen(ordner + "/utf8.csv", utf8.toStdString());
    ablegen(ordner + "/cp1252.csv", textZuCp1252(text));
    ablegen(ordner + "/utf16le.csv", utf16(QStringConverter::Utf16LE));
    ablegen(ordner + "/utf16be.csv", utf16(QStringConverter::Utf16BE));
    ablegen(ordner + "/cp1252_sz_euro.csv", "Taste;Text1\r\n1;Stra\xDF\x80\r\n");
    ablegen(ordner + "/utf8_ausserhalb.csv",
            "Taste;Text1\n1;\xC5\x81\xC3\xB3"
            "d\xC5\xBA \xF0\x9F\x98\x80\n");
    ablegen(ordner + "/gemischt.csv", "Taste;Text1\r\n1;K\xC3\xA4se\r\n2;Br\xF6t\r\n");
    ablegen(ordner + "/utf16le_ungerade.csv", std::string("\xFF\xFET\0\n\0\x3D\xD8x", 9));
    // What strict UTF-8 refuses, each alone: after a UTF-8 mark, and beside UTF-8 of ä.
    const std::pair<const char*, const char*> falsch[] = {{"surrogat", "\xED\xA0\x80"},
                                                          {"ueberlang", "\xC0\xAF"},
                                                          {"zu_gross", "\xF4\x90\x80\x80"},
                                                          {"abgeschnitten", "\xE2\x82"}};
    for (const auto& [name, bytes] : falsch) {
        ablegen(ordner + "/utf8_bom_" + name + ".csv", std::string("\xEF\xBB\xBFTaste;Text1\n1;") + bytes);
        ablegen(ordner + "/utf8_und_" + name + ".csv", std::string("Taste;Text1\n1;K\xC3\xA4se\n2;") + bytes);
    }
}

}  // namespace

// What a register hears from the program: the wake-up zeros, the type byte, then the block at
// the pace of delay 1, for each layout; and the same with a wrong checksum and with ticks
// coming too fast.
void kassenstroeme(const std::string& ordner) {
    bool zuGross = false;
    const FeldTexte felder = felderAusDatensatz(musterDaten(), zuGross);
    for (int tasten : {20, 32}) {
        for (bool vorgabe : {false, true}) {
            std::vector<uint8_t> sendung = sendedatenZusammenstellen(felder, tasten, vorgabe);
            const Kassentyp typ = Kassentyp::ausTastenzahl(tasten);
            if (Sendeformat::hatFuellbyte(typ)) sendung.push_back(Sendeformat::fuellbyte);
            const auto jeTakt = size_t(Sendeformat::bytesJeTakt(typ));
            for (const char* art : {"gut", "summe", "eilig"}) {
                std::vector<uint8_t> block(sendung.begin() + 1, sendung.end());
                if (std::string(art) == "summe") block[Sendeformat::Aufbau{{typ, vorgabe}}.pruefsumme() - 1] ^= 0x5A;
                Kassenstrom s;
                s.tasten = tasten;
                s.vorgabe = vorgabe;
                s.stuecke.push_back({0, {0, 0, 0, 0, 0}});
                s.stuecke.push_back({10, {sendung[0]}});
                for (size_t i = 0; i < block.size(); i += jeTakt) {
                    Kassenstrom::Stueck st;
                    // the first tick a little late, then delay 1's pace, or 10 ms too fast
                    const auto abstand =
                        i == 0 ? Sendeformat::ersterTakt + std::chrono::milliseconds(10) : Sendeformat::taktabstand(1);
                    st.abstandMs = int(abstand.count()) - (i > 0 && std::string(art) == "eilig" ? 10 : 0);
                    st.bytes.assign(block.begin() + long(i), block.begin() + long(std::min(block.size(), i + jeTakt)));
                    s.stuecke.push_back(std::move(st));
                }
                ablegen(ordner + "/" + std::to_string(tasten) + (vorgabe ? "_vorgabe_" : "_") + art,
                        kassenstromSchreiben(s));
            }
        }
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    datensaetze(std::string(argv[1]) + "/datensatz");
    einstellungen(std::string(argv[1]) + "/einstellungen");
    tabellen(std::string(argv[1]) + "/csv");
    kodierungen(std::string(argv[1]) + "/kodierung");
    kassenstroeme(std::string(argv[1]) + "/kasse");
    return 0;
}
