<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="af_ZA">
<context>
    <name>Catalogue</name>
    <message>
        <source>Afrikaans</source>
        <translation>Afrikaans</translation>
    </message>
    <message>
        <source>English</source>
        <translation>Engels</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kode</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>s</source>
        <translation>s</translation>
    </message>
    <message>
        <source>h</source>
        <translation>h</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Aantal</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Telling</translation>
    </message>
    <message>
        <source>Breeding</source>
        <translation>Broei</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
</context>
<context>
    <name>Dialogs</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Yes</source>
        <translation>&amp;Ja</translation>
    </message>
    <message>
        <source>&amp;No</source>
        <translation>&amp;Nee</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Kanselleer</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Stoor as</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Maak oop</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>Kyk in:</translation>
    </message>
    <message>
        <source>File name:</source>
        <translation>Lêernaam:</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Lêertipe:</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Stoor</translation>
    </message>
    <message>
        <source>&amp;Open</source>
        <translation>&amp;Maak oop</translation>
    </message>
</context>
<context>
    <name>Mail</name>
    <message>
        <source>Devurezi: mail server %1 (%2)</source>
        <translation>Devurezi: e-posbediener %1 (%2)</translation>
    </message>
    <message>
        <source>The mail server refused the password last time.</source>
        <translation>Die e-posbediener het die wagwoord laas keer geweier.</translation>
    </message>
    <message>
        <source>Password of %1 on the mail server %2, to send lists:</source>
        <translation>Tik die wagwoord vir %1 op e-posbediener %2 (om lyste te stuur):</translation>
    </message>
    <message>
        <source>It is kept in your desktop&apos;s keyring, so you are asked only once.</source>
        <translation>Dit word in jou werkskerm se sleutelring bewaar, sodat jy net een keer gevra word.</translation>
    </message>
    <message>
        <source>No keyring is running on this desktop, so the password is kept only until the program closes.</source>
        <translation>Daar loop geen sleutelring op hierdie werkskerm nie, dus word die wagwoord net bewaar totdat die program toemaak.</translation>
    </message>
    <message>
        <source>no recipient address</source>
        <translation>geen ontvangeradres nie</translation>
    </message>
    <message>
        <source>The lists were sent to %1.</source>
        <translation>Die lyste is na %1 gestuur.</translation>
    </message>
    <message>
        <source>The list was sent to %1.</source>
        <translation>Die lys is na %1 gestuur.</translation>
    </message>
    <message>
        <source>Nothing was sent: no mail server is set. Add a line SmtpServer= with your mail server&apos;s name with File &gt; Startup settings and restart the program, then send again.</source>
        <translation>Niks is gestuur nie: geen e-posbediener is gestel nie. Voeg met Lêer &gt; Opstartinstellings &apos;n reël SmtpServer= met jou e-posbediener se naam by, begin die program weer, en stuur dan weer.</translation>
    </message>
    <message>
        <source>The lists were not sent: a list file could not be read. Check that it is still there and that you may read it, then send again:
%1</source>
        <translation>Die lyste is nie gestuur nie: &apos;n lyslêer kon nie gelees word nie. Kyk of dit nog daar is en of jy dit mag lees, en stuur dan weer:
%1</translation>
    </message>
    <message>
        <source>The list was not sent: a list file could not be read. Check that it is still there and that you may read it, then send again:
%1</source>
        <translation>Die lys is nie gestuur nie: &apos;n lyslêer kon nie gelees word nie. Kyk of dit nog daar is en of jy dit mag lees, en stuur dan weer:
%1</translation>
    </message>
    <message>
        <source>the mail server %1 could not be reached. Check that this computer is connected to the internet and that SmtpServer and SmtpPort in defaults.txt are right, then send again.</source>
        <translation>die e-posbediener %1 kon nie bereik word nie. Kyk of hierdie rekenaar aan die internet gekoppel is en of SmtpServer en SmtpPort in defaults.txt reg is, en stuur dan weer.</translation>
    </message>
    <message>
        <source>no secure connection could be made with the mail server %1. Check SmtpPort and SmtpSecurity in defaults.txt: port 587 goes with starttls, port 465 with tls. Your mail provider&apos;s help pages say which to use.</source>
        <translation>geen veilige verbinding kon met die e-posbediener %1 gemaak word nie. Kyk na SmtpPort en SmtpSecurity in defaults.txt: poort 587 gaan saam met starttls, poort 465 met tls. Jou e-posverskaffer se hulpbladsye sê watter een om te gebruik.</translation>
    </message>
    <message>
        <source>the mail server %1 could not prove that it is that server (its certificate is not trusted), so neither your password nor the lists went to it. Check the SmtpServer name in defaults.txt; if it is right, tell whoever runs the server.</source>
        <translation>die e-posbediener %1 kon nie bewys dat dit werklik daardie bediener is nie (sy sertifikaat word nie vertrou nie), dus is nóg jou wagwoord nóg die lyste daarheen gestuur. Kyk na die SmtpServer-naam in defaults.txt; as dit reg is, laat weet die persoon wat die bediener bestuur.</translation>
    </message>
    <message>
        <source>the mail server %1 could not prove that it is that server (its certificate is not trusted), so neither your password nor the list went to it. Check the SmtpServer name in defaults.txt; if it is right, tell whoever runs the server.</source>
        <translation>die e-posbediener %1 kon nie bewys dat dit werklik daardie bediener is nie (sy sertifikaat word nie vertrou nie), dus is nóg jou wagwoord nóg die lys daarheen gestuur. Kyk na die SmtpServer-naam in defaults.txt; as dit reg is, laat weet die persoon wat die bediener bestuur.</translation>
    </message>
    <message>
        <source>the mail server %1 refused the login of %2: the password is wrong or has changed. Send again and type the right password when asked.</source>
        <translation>die e-posbediener %1 het %2 se aanmelding geweier: die wagwoord is verkeerd of het verander. Stuur weer en tik die regte wagwoord in wanneer jy daarvoor gevra word.</translation>
    </message>
    <message>
        <source>the mail server %1 wants a login before it takes mail. Add a line SmtpUser= with your account&apos;s user name to defaults.txt with File &gt; Startup settings, restart the program and send again.</source>
        <translation>die e-posbediener %1 wil hê jy moet aanmeld voordat dit e-pos aanneem. Voeg met Lêer &gt; Opstartinstellings &apos;n reël SmtpUser= met jou rekening se gebruikersnaam by defaults.txt, begin die program weer en stuur weer.</translation>
    </message>
    <message>
        <source>the mail server %1 did not offer a login on this connection. Check SmtpSecurity and SmtpPort in defaults.txt (most servers let you log in only with starttls or tls), then send again.</source>
        <translation>die e-posbediener %1 het op hierdie verbinding geen aanmelding aangebied nie. Kyk na SmtpSecurity en SmtpPort in defaults.txt (die meeste bedieners laat jou net met starttls of tls aanmeld), en stuur dan weer.</translation>
    </message>
    <message>
        <source>the mail server %1 refused the message as too large (%2 kB). Send fewer lists at a time, or mail the file yourself to %3.</source>
        <translation>die e-posbediener %1 het die boodskap geweier omdat dit te groot is (%2 kB). Stuur minder lyste op &apos;n slag, of stuur self die lêer per e-pos aan %3.</translation>
    </message>
    <message>
        <source>the mail server %1 would not send mail from %2 (it said: %3). Set SmtpSender in defaults.txt to the address of the account you log in with, restart the program and send again.</source>
        <translation>die e-posbediener %1 wou nie e-pos van %2 af stuur nie (dit het gesê: %3). Stel SmtpSender in defaults.txt op die adres van die rekening waarmee jy aanmeld, begin die program weer en stuur weer.</translation>
    </message>
    <message>
        <source>the mail server %1 would not take mail for %2 (it said: %3). Check the ClubMailbox setting in defaults.txt, or send again later.</source>
        <translation>die e-posbediener %1 wou nie e-pos vir %2 aanneem nie (dit het gesê: %3). Kyk na die ClubMailbox-instelling in defaults.txt, of stuur later weer.</translation>
    </message>
    <message>
        <source>the connection to the mail server %1 broke off before the server confirmed the message. Send again in a while; if it happens every time, check SmtpPort and SmtpSecurity in defaults.txt.</source>
        <translation>die verbinding met die e-posbediener %1 is verbreek voordat die bediener die boodskap bevestig het. Stuur oor &apos;n rukkie weer; as dit elke keer gebeur, kyk na SmtpPort en SmtpSecurity in defaults.txt.</translation>
    </message>
    <message>
        <source>the mail server %1 refused it (it said: %2). Send again later; if it goes on, show this message to whoever runs the server.</source>
        <translation>die e-posbediener %1 het dit geweier (dit het gesê: %2). Stuur later weer; as dit aanhou gebeur, wys hierdie boodskap vir die persoon wat die bediener bestuur.</translation>
    </message>
    <message>
        <source>sending through the mail server %1 failed (%2). Send again; if it goes on, show this message to whoever looks after your computer.</source>
        <translation>dit kon nie deur die e-posbediener %1 gestuur word nie (%2). Stuur weer; as dit aanhou gebeur, wys hierdie boodskap vir die persoon wat na jou rekenaar omsien.</translation>
    </message>
    <message>
        <source>The lists were not sent: %1

Nothing is lost; the lists are kept in:
%2</source>
        <translation>Die lyste is nie gestuur nie: %1

Niks is verlore nie; die lyste word bewaar in:
%2</translation>
    </message>
    <message>
        <source>The list was not sent: %1

Nothing is lost; the list is kept in:
%2</source>
        <translation>Die lys is nie gestuur nie: %1

Niks is verlore nie; die lys word bewaar in:
%2</translation>
    </message>
    <message>
        <source>Nothing was sent: the %1 setting in defaults.txt holds &quot;%2&quot;; %3 Correct it with File &gt; Startup settings and restart the program, then send again.</source>
        <translation>Niks is gestuur nie: die %1-instelling in defaults.txt bevat &quot;%2&quot;; %3 Verbeter dit met Lêer &gt; Opstartinstellings, begin die program weer, en stuur dan weer.</translation>
    </message>
    <message>
        <source>it must be desktop or smtp.</source>
        <translation>dit moet desktop of smtp wees.</translation>
    </message>
    <message>
        <source>it must be the mail server&apos;s name alone, such as mail.example.org.</source>
        <translation>dit moet net die e-posbediener se naam wees, soos mail.example.org.</translation>
    </message>
    <message>
        <source>it must be starttls, tls or none.</source>
        <translation>dit moet starttls, tls of none wees.</translation>
    </message>
    <message>
        <source>it must be a port number such as 587.</source>
        <translation>dit moet &apos;n poortnommer wees, soos 587.</translation>
    </message>
    <message>
        <source>it must be your mail address alone, such as ann@example.org.</source>
        <translation>dit moet net jou e-posadres wees, soos ann@example.org.</translation>
    </message>
    <message>
        <source>Nothing was sent: SendBy=smtp in defaults.txt asks for sending through a mail server, but no SmtpServer is set. Add a line SmtpServer= with your mail server&apos;s name with File &gt; Startup settings and restart the program, then send again.</source>
        <translation>Niks is gestuur nie: SendBy=smtp in defaults.txt vra dat lyste deur &apos;n e-posbediener gestuur word, maar geen SmtpServer is gestel nie. Voeg met Lêer &gt; Opstartinstellings &apos;n reël SmtpServer= met jou e-posbediener se naam by, begin die program weer, en stuur dan weer.</translation>
    </message>
    <message>
        <source>Nothing was sent: the mail server needs a sender address. Add a line SmtpSender= with your mail address, such as ann@example.org, with File &gt; Startup settings and restart the program, then send again.</source>
        <translation>Niks is gestuur nie: die e-posbediener het &apos;n afsenderadres nodig. Voeg met Lêer &gt; Opstartinstellings &apos;n reël SmtpSender= met jou e-posadres by, soos ann@example.org, begin die program weer, en stuur dan weer.</translation>
    </message>
    <message>
        <source>libcurl could not start</source>
        <translation>libcurl kon nie begin nie</translation>
    </message>
    <message>
        <source>the program&apos;s mail-server part %1 is missing; install the program again</source>
        <translation>die program se e-posbedienerdeel %1 ontbreek; installeer die program weer</translation>
    </message>
    <message>
        <source>the program&apos;s mail-server part %1 could not be loaded: %2</source>
        <translation>die program se e-posbedienerdeel %1 kon nie gelaai word nie: %2</translation>
    </message>
    <message>
        <source>the program&apos;s mail-server part %1 belongs to another version of the program; install the program again</source>
        <translation>die program se e-posbedienerdeel %1 behoort aan &apos;n ander weergawe van die program; installeer die program weer</translation>
    </message>
    <message>
        <source>Sending the lists to the mail server %1...</source>
        <translation>Die lyste word na die e-posbediener %1 gestuur...</translation>
    </message>
    <message>
        <source>Sending the list to the mail server %1...</source>
        <translation>Die lys word na die e-posbediener %1 gestuur...</translation>
    </message>
    <message>
        <source>Stop sending</source>
        <translation>Hou op stuur</translation>
    </message>
    <message>
        <source>Stopping...</source>
        <translation>Besig om op te hou...</translation>
    </message>
    <message>
        <source>you stopped the sending before the mail server %1 had confirmed it. Send again when you are ready.</source>
        <translation>jy het die stuur gestaak voordat die e-posbediener %1 dit bevestig het. Stuur weer wanneer jy gereed is.</translation>
    </message>
</context>
<context>
    <name>Printing</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Bladsy %1 van %2</translation>
    </message>
    <message>
        <source>The printer could not be started. Check that it is switched on and connected, or choose another, then print again</source>
        <translation>Die drukker wou nie begin nie. Kyk of dit aangeskakel en gekoppel is, of kies &apos;n ander een, en druk dan weer</translation>
    </message>
    <message>
        <source>Cannot write the PDF file %1. Choose a folder you may write in, then print again</source>
        <translation>Die PDF-lêer %1 kan nie geskryf word nie. Kies &apos;n vouer waarin jy mag skryf, en druk dan weer</translation>
    </message>
    <message>
        <source>Printing stopped part-way: the printer took no more pages. Check the printer, then print again</source>
        <translation>Die drukwerk het halfpad gestop: die drukker het nie meer bladsye aanvaar nie. Kyk na die drukker, en druk dan weer</translation>
    </message>
    <message>
        <source>Species</source>
        <translation>Spesie</translation>
    </message>
    <message>
        <source>Field card</source>
        <translation>Veldkaart</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Waarnemer</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Gebied</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Einde</translation>
    </message>
    <message>
        <source>S = seen, H = heard</source>
        <translation>S = gesien, H = gehoor</translation>
    </message>
    <message>
        <source>S</source>
        <translation>S</translation>
    </message>
    <message>
        <source>H</source>
        <translation>H</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Code</source>
        <translation>Kode</translation>
    </message>
    <message>
        <source>Seen or heard</source>
        <translation>Gesien of gehoor</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Aantal</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Telling</translation>
    </message>
    <message>
        <source>Breeding code</source>
        <translation>Broeikode</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Seen</source>
        <translation>Gesien</translation>
    </message>
    <message>
        <source>Heard</source>
        <translation>Gehoor</translation>
    </message>
    <message>
        <source>Species count</source>
        <translation>Aantal spesies</translation>
    </message>
    <message>
        <source>The program&apos;s printing part %1 is missing; install the program again</source>
        <translation>Die program se drukdeel %1 ontbreek; installeer die program weer</translation>
    </message>
    <message>
        <source>The program&apos;s printing part %1 could not be loaded: %2</source>
        <translation>Die program se drukdeel %1 kon nie gelaai word nie: %2</translation>
    </message>
    <message>
        <source>The program&apos;s printing part %1 belongs to another version of the program; install the program again</source>
        <translation>Die program se drukdeel %1 behoort aan &apos;n ander weergawe van die program; installeer die program weer</translation>
    </message>
</context>
<context>
    <name>QCupsJobWidget</name>
    <message>
        <source>Job Control</source>
        <translation>Taakbeheer</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>Druk op &apos;n gekose tyd:</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>Rekeninginligting:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>Taakvoorrang:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>Dekblaaie</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Einde:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Begin:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>Druk dadelik</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>Hou onbepaald terug</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Back</source>
        <translation>Terug</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorentoe</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Een vouer hoër</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Maak &apos;n nuwe vouer</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Lys</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Besonderhede</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Naam</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Grootte</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Laas verander</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>Rekenaar</translation>
    </message>
    <message>
        <source>Type</source>
        <comment>All other platforms</comment>
        <translation>Tipe</translation>
    </message>
</context>
<context>
    <name>QPageSetupWidget</name>
    <message>
        <source>Paper</source>
        <translation>Papier</translation>
    </message>
    <message>
        <source>Page size:</source>
        <translation>Papiergrootte:</translation>
    </message>
    <message>
        <source>Width:</source>
        <translation>Breedte:</translation>
    </message>
    <message>
        <source>Height:</source>
        <translation>Hoogte:</translation>
    </message>
    <message>
        <source>Paper source:</source>
        <translation>Papierbron:</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Oriëntasie</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Staande</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Liggende</translation>
    </message>
    <message>
        <source>Reverse landscape</source>
        <translation>Omgekeerd liggend</translation>
    </message>
    <message>
        <source>Reverse portrait</source>
        <translation>Omgekeerd staande</translation>
    </message>
    <message>
        <source>Margins</source>
        <translation>Kantlyne</translation>
    </message>
    <message>
        <source>Page Layout</source>
        <translation>Bladuitleg</translation>
    </message>
    <message>
        <source>Page order:</source>
        <translation>Bladsyvolgorde:</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>Bladsye per vel:</translation>
    </message>
    <message>
        <source>Millimeters (mm)</source>
        <translation>Millimeter (mm)</translation>
    </message>
    <message>
        <source>Inches (in)</source>
        <translation>Duim (in)</translation>
    </message>
    <message>
        <source>Points (pt)</source>
        <translation>Punte (pt)</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Kanselleer</translation>
    </message>
</context>
<context>
    <name>QPrintDialog</name>
    <message>
        <source>Print to File (PDF)</source>
        <translation>Druk na &apos;n lêer (PDF)</translation>
    </message>
    <message>
        <source>Local file</source>
        <translation>Lêer op hierdie rekenaar</translation>
    </message>
    <message>
        <source>Write PDF file</source>
        <translation>Skryf &apos;n PDF-lêer</translation>
    </message>
    <message>
        <source>&amp;Options &gt;&gt;</source>
        <translation>&amp;Opsies &gt;&gt;</translation>
    </message>
    <message>
        <source>&amp;Options &lt;&lt;</source>
        <translation>&amp;Opsies &lt;&lt;</translation>
    </message>
    <message>
        <source>&amp;Print</source>
        <translation>&amp;Druk</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>Alle bladsye</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>Onewe bladsye</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>Ewe bladsye</translation>
    </message>
</context>
<context>
    <name>QPrintPropertiesDialog</name>
    <message>
        <source>Printer Properties</source>
        <translation>Drukkereienskappe</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>Taakopsies</translation>
    </message>
</context>
<context>
    <name>QPrintPropertiesWidget</name>
    <message>
        <source>Page</source>
        <translation>Bladsy</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>Gevorderd</translation>
    </message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Copies</source>
        <translation>Kopieë</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opsies</translation>
    </message>
    <message>
        <source>Print range</source>
        <translation>Drukbereik</translation>
    </message>
    <message>
        <source>Print all</source>
        <translation>Druk alles</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>Bladsye van</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Bladsye</translation>
    </message>
    <message>
        <source>Current Page</source>
        <translation>Huidige bladsy</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Keuse</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>Bladsystel:</translation>
    </message>
    <message>
        <source>Output Settings</source>
        <translation>Uitvoer</translation>
    </message>
    <message>
        <source>Copies:</source>
        <translation>Kopieë:</translation>
    </message>
    <message>
        <source>Collate</source>
        <translation>Sorteer</translation>
    </message>
    <message>
        <source>Reverse</source>
        <translation>Omgekeerd</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>Kleurmodus</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Kleur</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Grysskaal</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>Dubbelkantig druk</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Geen</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>Bind aan die lang kant</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>Bind aan die kort kant</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Af</translation>
    </message>
    <message>
        <source>to</source>
        <translation>tot</translation>
    </message>
</context>
<context>
    <name>QPrintWidget</name>
    <message>
        <source>Printer</source>
        <translation>Drukker</translation>
    </message>
    <message>
        <source>&amp;Name:</source>
        <translation>&amp;Naam:</translation>
    </message>
    <message>
        <source>P&amp;roperties</source>
        <translation>&amp;Eienskappe</translation>
    </message>
    <message>
        <source>Location:</source>
        <translation>Ligging:</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Voorskou</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tipe:</translation>
    </message>
    <message>
        <source>Output &amp;file:</source>
        <translation>&amp;Lêer:</translation>
    </message>
</context>
<context>
    <name>Workbook</name>
    <message>
        <source>The program&apos;s workbook part %1 is missing; install the program again</source>
        <translation>Die program se werkboekdeel %1 ontbreek; installeer die program weer</translation>
    </message>
    <message>
        <source>The program&apos;s workbook part %1 could not be loaded: %2</source>
        <translation>Die program se werkboekdeel %1 kon nie gelaai word nie: %2</translation>
    </message>
    <message>
        <source>The program&apos;s workbook part %1 belongs to another version of the program; install the program again</source>
        <translation>Die program se werkboekdeel %1 behoort aan &apos;n ander weergawe van die program; installeer die program weer</translation>
    </message>
</context>
<context>
    <name>grid</name>
    <message>
        <source>Read error on file %1: %2</source>
        <translation>Leesfout in lêer %1: %2</translation>
    </message>
</context>
<context>
    <name>model</name>
    <message>
        <source>1 = None</source>
        <translation>1 = Geen</translation>
    </message>
    <message>
        <source>2 = Possibly</source>
        <translation>2 = Moontlik</translation>
    </message>
    <message>
        <source>3 = Probably</source>
        <translation>3 = Waarskynlik</translation>
    </message>
    <message>
        <source>4 = Confirmed</source>
        <translation>4 = Bevestig</translation>
    </message>
    <message>
        <source>5 = In past</source>
        <translation>5 = Vroeër gebroei</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Lysindeks buite perke (%1)</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>&apos;%1&apos; is nie &apos;n geldige heelgetal nie</translation>
    </message>
    <message>
        <source>there is no folder %1 to keep it in</source>
        <translation>daar is geen vouer %1 om dit in te bewaar nie</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid date</source>
        <translation>&apos;%1&apos; is nie &apos;n geldige datum nie</translation>
    </message>
    <message>
        <source>The list is not of Type &quot;QBX1&quot;</source>
        <translation>Die lys is nie van die tipe &quot;QBX1&quot; nie</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a kind of change (version, renamed, lumped, split or area)</source>
        <translation>&quot;%1&quot; is nie &apos;n soort verandering nie (version, renamed, lumped, split of area)</translation>
    </message>
    <message>
        <source>the field is empty</source>
        <translation>die veld is leeg</translation>
    </message>
    <message>
        <source>the line needs at least %1 fields</source>
        <translation>die reël het ten minste %1 velde nodig</translation>
    </message>
    <message>
        <source>the key %1 is changed twice in one version</source>
        <translation>die sleutel %1 word twee keer in een weergawe verander</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a date written as yyyy-mm-dd</source>
        <translation>&apos;%1&apos; is nie &apos;n datum geskryf as jjjj-mm-dd nie</translation>
    </message>
    <message>
        <source>no split of %1 comes before this line in its version</source>
        <translation>geen verdeling van %1 kom voor hierdie reël in sy weergawe nie</translation>
    </message>
    <message>
        <source>%1 is not one of the keys %2 is split into</source>
        <translation>%1 is nie een van die sleutels waarin %2 verdeel is nie</translation>
    </message>
    <message>
        <source>%1, line %2, field %3: %4</source>
        <translation>%1, reël %2, veld %3: %4</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, reël %2: %3</translation>
    </message>
    <message>
        <source>%1 is larger than %2 MB, far larger than any catalogue&apos;s changes, and is not read</source>
        <translation>%1 is groter as %2 MB, veel groter as enige katalogus se veranderinge, en word nie gelees nie</translation>
    </message>
</context>
<context>
    <name>platform</name>
    <message>
        <source>Out of memory</source>
        <translation>Nie genoeg geheue nie</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Onbekende fout</translation>
    </message>
    <message>
        <source>Cannot open file %1</source>
        <translation>Kan nie lêer %1 oopmaak nie</translation>
    </message>
    <message>
        <source>File not found</source>
        <translation>Lêer nie gevind nie</translation>
    </message>
    <message>
        <source>Invalid filename</source>
        <translation>Ongeldige lêernaam</translation>
    </message>
    <message>
        <source>File access denied</source>
        <translation>Toegang tot die lêer is geweier</translation>
    </message>
    <message>
        <source>I/O error 112: the disk is full</source>
        <translation>I/O-fout 112: die skyf is vol</translation>
    </message>
    <message>
        <source>I/O error 223: the file would be larger than this system allows</source>
        <translation>I/O-fout 223: die lêer sou groter wees as wat hierdie stelsel toelaat</translation>
    </message>
    <message>
        <source>I/O error 206: the file name is too long. Choose a shorter name</source>
        <translation>I/O-fout 206: die lêernaam is te lank. Kies &apos;n korter naam</translation>
    </message>
    <message>
        <source>I/O error %1</source>
        <translation>I/O-fout %1</translation>
    </message>
    <message>
        <source>Cannot create file %1</source>
        <translation>Kan nie lêer %1 skep nie</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>&apos;n vouer</translation>
    </message>
    <message>
        <source>a named pipe</source>
        <translation>&apos;n benoemde pyp</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>&apos;n toestel</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>&apos;n sok</translation>
    </message>
    <message>
        <source>a symbolic link</source>
        <translation>&apos;n simboliese skakel</translation>
    </message>
    <message>
        <source>something other than a file</source>
        <translation>iets anders as &apos;n lêer</translation>
    </message>
    <message>
        <source>it is %1, not a file</source>
        <translation>dit is %1, nie &apos;n lêer nie</translation>
    </message>
    <message>
        <source>it is a symbolic link, and links are not followed here</source>
        <translation>dit is &apos;n simboliese skakel, en skakels word hier nie gevolg nie</translation>
    </message>
    <message>
        <source>it is a link to %1, which is %2, not a file</source>
        <translation>dit is &apos;n skakel na %1, wat %2 is, nie &apos;n lêer nie</translation>
    </message>
    <message>
        <source>Cannot open file %1: %2. Put the file itself in its place, then try again</source>
        <translation>Kan nie lêer %1 oopmaak nie: %2. Sit die lêer self in die plek daarvan, en probeer dan weer</translation>
    </message>
    <message>
        <source>Cannot read file %1</source>
        <translation>Kan nie lêer %1 lees nie</translation>
    </message>
</context>
<context>
    <name>qbx::TF_Main</name>
    <message>
        <source>The species you recorded is a code %1 species. Please confirm your selection</source>
        <translation>Die spesie wat jy aangeteken het, is &apos;n kode %1-spesie. Bevestig asseblief jou keuse</translation>
    </message>
    <message>
        <source>QBX Bird lists </source>
        <translation>QBX Voëllyste </translation>
    </message>
    <message>
        <source>No records in active file</source>
        <translation>Daar is nog geen spesies in hierdie lys gemerk nie.</translation>
    </message>
    <message>
        <source>List saved for eBird as [%1]</source>
        <translation>Lys vir eBird gestoor as [%1]</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Lêer</translation>
    </message>
    <message>
        <source>&amp;New</source>
        <translation>&amp;Nuut</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>&amp;Maak oop</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Stoor</translation>
    </message>
    <message>
        <source>Save &amp;as XLS</source>
        <translation>Stoor &amp;as XLS</translation>
    </message>
    <message>
        <source>Save for &amp;eBird</source>
        <translation>Stoor vir &amp;eBird</translation>
    </message>
    <message>
        <source>&amp;Print field card...</source>
        <translation>&amp;Druk veldkaart...</translation>
    </message>
    <message>
        <source>Print l&amp;ist...</source>
        <translation>Druk &amp;lys...</translation>
    </message>
    <message>
        <source>Start&amp;up settings </source>
        <translation>&amp;Opstartinstellings </translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Verlaat</translation>
    </message>
    <message>
        <source>&amp;Send</source>
        <translation>&amp;Stuur</translation>
    </message>
    <message>
        <source>&amp;Active file</source>
        <translation>&amp;Hierdie lys</translation>
    </message>
    <message>
        <source>List &amp;selection</source>
        <translation>&amp;Kies lyste...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hulp</translation>
    </message>
    <message>
        <source>Observer name</source>
        <translation>Waarnemer</translation>
    </message>
    <message>
        <source>Area name</source>
        <translation>Gebied</translation>
    </message>
    <message>
        <source>Select from the list or enter the name of the area</source>
        <translation>Kies uit die lys of tik die naam van die gebied in</translation>
    </message>
    <message>
        <source>Recorded on</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>from</source>
        <translation>van</translation>
    </message>
    <message>
        <source>to</source>
        <translation>tot</translation>
    </message>
    <message>
        <source>Species count</source>
        <translation>Aantal spesies</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Soek</translation>
    </message>
    <message>
        <source>name or key (Ctrl+F)</source>
        <translation>naam of nommer (Ctrl+F)</translation>
    </message>
    <message>
        <source>Type part of a species name or a species key; Enter or F3 finds the next</source>
        <translation>Tik &apos;n deel van &apos;n spesienaam of &apos;n spesienommer; Enter of F3 soek die volgende</translation>
    </message>
    <message>
        <source>Bird lists</source>
        <translation>Voëllyste</translation>
    </message>
    <message>
        <source>Excel file</source>
        <translation>Excel-lêer</translation>
    </message>
    <message>
        <source>eBird record file</source>
        <translation>eBird-rekordlêer</translation>
    </message>
    <message>
        <source>I/O error 206: the area name is too long to be part of the list&apos;s file name. Shorten it to at most %1 letters (fewer if it has accented letters), then save again</source>
        <translation>I/O-fout 206: die gebied se naam is te lank om deel van die lys se lêernaam te wees. Kort dit in tot hoogstens %1 letters (minder as dit letters met aksente soos ê, ë of é het), en stoor dan weer</translation>
    </message>
    <message>
        <source>Cannot save the list: %1 is a link to %2, which does not exist. Make that folder, or remove the link so that a folder named Lists can be made in its place, then save again.</source>
        <translation>Kan nie die lys stoor nie: %1 is &apos;n skakel na %2, wat nie bestaan nie. Skep daardie vouer, of verwyder die skakel sodat &apos;n vouer met die naam Lists in die plek daarvan gemaak kan word, en stoor dan weer.</translation>
    </message>
    <message>
        <source>Cannot save the list: %1 is a file, and lists are kept in a folder of that name. Rename the file and make a folder named Lists in its place, then save again.</source>
        <translation>Kan nie die lys stoor nie: %1 is &apos;n lêer, en lyste word in &apos;n vouer met dié naam bewaar. Hernoem die lêer en maak &apos;n vouer met die naam Lists in die plek daarvan, en stoor dan weer.</translation>
    </message>
    <message>
        <source>List saved as [%1]</source>
        <translation>Lys gestoor as [%1]</translation>
    </message>
    <message>
        <source>%1 is a bird list. Replace it, and lose the list it holds?</source>
        <translation>%1 is &apos;n voëllys. Wil jy dit vervang en die lys daarin verloor?</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 bestaan reeds. Wil jy dit vervang?</translation>
    </message>
    <message>
        <source>The list is not of Type &quot;QBX1&quot;</source>
        <translation>Die lys is nie van die tipe &quot;QBX1&quot; nie</translation>
    </message>
    <message>
        <source>Date exceeds maximum of %1</source>
        <translation>Die datum is later as %1, die laaste datum wat toegelaat word</translation>
    </message>
    <message>
        <source>Reading stopped at line %1 of [%2]; the window holds the lines before it. The file is left as it is: this incomplete list will be saved under a name of its own, never over a list file.</source>
        <translation>Die program het by reël %1 van [%2] opgehou lees; die venster bevat die reëls daarvoor. Die lêer bly soos dit is: hierdie onvolledige lys sal onder &apos;n eie naam gestoor word, nooit oor &apos;n lyslêer nie.</translation>
    </message>
    <message>
        <source>[%1] holds more than one line with different entries for the species %2; the window shows them together. The file is left as it is: this list will be saved under a name of its own, never over it.</source>
        <translation>[%1] bevat meer as een reël met verskillende inskrywings vir die spesie %2; die venster wys hulle saam. Die lêer bly soos dit is: hierdie lys sal onder &apos;n eie naam gestoor word, nooit daaroor nie.</translation>
    </message>
    <message>
        <source>The list has not been saved. Close the window and lose it?</source>
        <translation>Die lys is nie gestoor nie. Wil jy die venster toemaak en die lys verloor?</translation>
    </message>
    <message>
        <source>The species catalogue has no species, so there is no field card to print. Put the club&apos;s catalogue in place, then choose File &gt; New</source>
        <translation>Die spesiekatalogus het geen spesies nie, dus is daar geen veldkaart om te druk nie. Sit die klub se katalogus in sy plek, en kies dan Lêer &gt; Nuut</translation>
    </message>
    <message>
        <source>Field card</source>
        <translation>Veldkaart</translation>
    </message>
    <message>
        <source>Print field card</source>
        <translation>Druk veldkaart</translation>
    </message>
    <message>
        <source>Bird list</source>
        <translation>Voëllys</translation>
    </message>
    <message>
        <source>(not in the species catalogue)</source>
        <translation>(nie in die spesiekatalogus nie)</translation>
    </message>
    <message>
        <source>Print list</source>
        <translation>Druk lys</translation>
    </message>
    <message>
        <source>Nothing was sent: the ClubMailbox setting in defaults.txt is not a mail address. It holds &quot;%1&quot;; it must be the club&apos;s address alone, such as lists@birdclub.example. Correct it with File &gt; Startup settings and restart the program, then send again.</source>
        <translation>Niks is gestuur nie: die ClubMailbox-instelling in defaults.txt is nie &apos;n e-posadres nie. Dit bevat &quot;%1&quot;; dit moet net die klub se adres wees, soos lists@birdclub.example. Verbeter dit met Lêer &gt; Opstartinstellings, begin die program weer, en stuur dan weer.</translation>
    </message>
    <message>
        <source>New list</source>
        <translation>Nuwe lys</translation>
    </message>
    <message>
        <source>No observer name exist</source>
        <translation>Die waarnemer se naam ontbreek</translation>
    </message>
    <message>
        <source>No date set</source>
        <translation>Geen datum gestel nie</translation>
    </message>
    <message>
        <source>No start time set</source>
        <translation>Geen begintyd gestel nie</translation>
    </message>
    <message>
        <source>No stop time set</source>
        <translation>Geen eindtyd gestel nie</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>a line of %1</source>
        <translation>&apos;n reël van %1</translation>
    </message>
    <message>
        <source>The species catalogue %1 is too large to be one (%2): a catalogue holds at most %3 species in %4 MB, in lines of at most %5 KB. Put the club&apos;s catalogue in its place, then choose File &gt; New</source>
        <translation>Die spesiekatalogus %1 is te groot om een te wees (%2): &apos;n katalogus bevat hoogstens %3 spesies in %4 MB, in reëls van hoogstens %5 KB. Sit die klub se katalogus in sy plek, en kies dan Lêer &gt; Nuut</translation>
    </message>
    <message>
        <source>The species catalogue %1 has no species: its lines end in LF only, and a catalogue line ends only at CR (or CR LF), so the whole file was read as one caption line. Save the file with Windows line ends (CR LF), then choose File &gt; New.</source>
        <translation>Die spesiekatalogus %1 het geen spesies nie: sy reëls eindig net op LF, en &apos;n katalogusreël eindig net op CR (of CR LF), dus is die hele lêer as een opskrifreël gelees. Stoor die lêer met Windows-reëleindes (CR LF), en kies dan Lêer &gt; Nuut.</translation>
    </message>
    <message>
        <source>The species catalogue %1 is empty, so the list has no species. Put the column captions on the first line and one species a line after it, then choose File &gt; New.</source>
        <translation>Die spesiekatalogus %1 is leeg, dus het die lys geen spesies nie. Sit die kolomopskrifte op die eerste reël en een spesie per reël daarna, en kies dan Lêer &gt; Nuut.</translation>
    </message>
    <message>
        <source>The species catalogue %1 has only its caption line and no species. Add one species a line after it, then choose File &gt; New.</source>
        <translation>Die spesiekatalogus %1 het net sy opskrifreël en geen spesies nie. Voeg een spesie per reël daarna by, en kies dan Lêer &gt; Nuut.</translation>
    </message>
    <message>
        <source>
Your lists (the Lists folder) and your startup settings (defaults.txt) are kept in %1</source>
        <translation>
Jou lyste (die vouer Lists) en jou opstartinstellings (defaults.txt) word bewaar in %1</translation>
    </message>
    <message>
        <source>No mail program was found to send the list.

Please mail the file yourself to %1:
%2

To have the program send lists through your mail server instead, add its SmtpServer, SmtpUser and SmtpSender lines with File &gt; Startup settings (Help tells how).</source>
        <translation>Geen e-posprogram is gevind om die lys te stuur nie.

Stuur asseblief self die lêer per e-pos aan %1:
%2

As jy wil hê die program moet lyste eerder deur jou e-posbediener stuur, voeg sy SmtpServer-, SmtpUser- en SmtpSender-reëls by met Lêer &gt; Opstartinstellings (Hulp verduidelik hoe).</translation>
    </message>
    <message>
        <source>[%1] cannot be written (it is read-only), so the list was saved under a new name beside it.</source>
        <translation>[%1] kan nie geskryf word nie (dit is leesalleen), daarom is die lys onder &apos;n nuwe naam langsaan gestoor.</translation>
    </message>
    <message>
        <source>File access denied: the list cannot be saved in %1, because that folder cannot be written (it is read-only, or belongs to another user). Make the folder writable, then save again; until then the list stays in the window and in its safety copy.</source>
        <translation>Toegang tot die lêer is geweier: die lys kan nie in %1 gestoor word nie, want daardie vouer kan nie geskryf word nie (dit is leesalleen, of behoort aan &apos;n ander gebruiker). Maak die vouer skryfbaar en stoor dan weer; tot dan bly die lys in die venster en in sy veiligheidskopie.</translation>
    </message>
    <message>
        <source>I/O error 123: the area name &quot;%1&quot; holds the character %2, which a file name cannot hold (nor any of \ / : * ? &quot; &lt; &gt; | or a control character). Change the area name, then save again.</source>
        <translation>I/O-fout 123: die gebied se naam &quot;%1&quot; bevat die teken %2, wat &apos;n lêernaam nie kan bevat nie (ook nie enige van \ / : * ? &quot; &lt; &gt; | of &apos;n beheerteken nie). Verander die gebied se naam en stoor dan weer.</translation>
    </message>
    <message numerus="yes">
        <source> and %n more</source>
        <translation>
            <numerusform> en nog %n</numerusform>
            <numerusform> en nog %n</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Entries were typed for %n species with no tick: %1. A list keeps only ticked species.

Yes: tick them as seen and keep their entries.
No: leave their entries out of the list.
Cancel: go back to the list.</source>
        <translation>
            <numerusform>Daar is inskrywings getik vir %n spesie sonder &apos;n merkie: %1. &apos;n Lys hou net gemerkte spesies.

Ja: merk dit as gesien en hou die inskrywings.
Nee: laat die inskrywings uit die lys.
Kanselleer: gaan terug na die lys.</numerusform>
            <numerusform>Daar is inskrywings getik vir %n spesies sonder &apos;n merkie: %1. &apos;n Lys hou net gemerkte spesies.

Ja: merk hulle as gesien en hou hul inskrywings.
Nee: laat hul inskrywings uit die lys.
Kanselleer: gaan terug na die lys.</numerusform>
        </translation>
    </message>
    <message>
        <source>[%1] is not opened: it is larger than %2 MB, far larger than any bird list, so it is not a list this program wrote. Choose the list file itself.</source>
        <translation>[%1] word nie oopgemaak nie: dit is groter as %2 MB, veel groter as enige voëllys, so dit is nie &apos;n lys wat hierdie program geskryf het nie. Kies die lyslêer self.</translation>
    </message>
    <message>
        <source>The file holds a NUL character after line %1, and the text after it cannot be read</source>
        <translation>Die lêer bevat &apos;n NUL-teken ná reël %1, en die teks daarna kan nie gelees word nie</translation>
    </message>
    <message>
        <source>Count=%1, but the file holds only %2 species lines</source>
        <translation>Count=%1, maar die lêer bevat net %2 spesiereëls</translation>
    </message>
    <message>
        <source>The list has not been saved. Close the window anyway? The unsaved list is kept, and the program offers it again the next time it starts.</source>
        <translation>Die lys is nie gestoor nie. Wil jy die venster tog toemaak? Die ongestoorde lys word bewaar, en die program bied dit weer aan wanneer dit volgende keer begin.</translation>
    </message>
    <message>
        <source>It holds the names of the areas, one a line.</source>
        <translation>Dit bevat die name van die gebiede, een per reël.</translation>
    </message>
    <message>
        <source>It holds the startup settings, such as Observer= and Language=.</source>
        <translation>Dit bevat die opstartinstellings, soos Observer= en Language=.</translation>
    </message>
    <message>
        <source>Cannot open file %1: it is missing or may not be read. %2 Put the file back (the program&apos;s package has one), then start the program again. Meanwhile choose File &gt; New to keep a list.</source>
        <translation>Kan nie lêer %1 oopmaak nie: dit ontbreek of mag nie gelees word nie. %2 Sit die lêer terug (die program se pakket het een), en begin dan die program weer. Kies intussen Lêer &gt; Nuut om &apos;n lys te hou.</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hulp</translation>
    </message>
    <message>
        <source>%1 up</source>
        <translation>%1 op</translation>
    </message>
    <message>
        <source>%1 down</source>
        <translation>%1 af</translation>
    </message>
    <message>
        <source>Adds one; after the highest comes the lowest</source>
        <translation>Tel een by; na die hoogste kom die laagste</translation>
    </message>
    <message>
        <source>Takes one off; before the lowest comes the highest</source>
        <translation>Trek een af; voor die laagste kom die hoogste</translation>
    </message>
    <message>
        <source>The arrows that step %1</source>
        <translation>Die pyltjies wat %1 verstel</translation>
    </message>
    <message>
        <source>The name of the observer who kept this list</source>
        <translation>Die naam van die waarnemer wat hierdie lys gehou het</translation>
    </message>
    <message>
        <source>The day of the outing</source>
        <translation>Die dag van die uitstappie</translation>
    </message>
    <message>
        <source>Start hour</source>
        <translation>Beginuur</translation>
    </message>
    <message>
        <source>Start minutes</source>
        <translation>Beginminute</translation>
    </message>
    <message>
        <source>Stop hour</source>
        <translation>Einduur</translation>
    </message>
    <message>
        <source>Stop minutes</source>
        <translation>Eindminute</translation>
    </message>
    <message>
        <source>The hour the outing started, 00 to 23; Up and Down step it</source>
        <translation>Die uur waarop die uitstappie begin het, 00 tot 23; Op en Af verstel dit</translation>
    </message>
    <message>
        <source>The minutes of the start, 00 to 59; Up and Down step them</source>
        <translation>Die minute van die begin, 00 tot 59; Op en Af verstel dit</translation>
    </message>
    <message>
        <source>The hour the outing ended, 00 to 23; Up and Down step it</source>
        <translation>Die uur waarop die uitstappie geëindig het, 00 tot 23; Op en Af verstel dit</translation>
    </message>
    <message>
        <source>The minutes of the end, 00 to 59; Up and Down step them</source>
        <translation>Die minute van die einde, 00 tot 59; Op en Af verstel dit</translation>
    </message>
    <message>
        <source>The number of species ticked in this list</source>
        <translation>Die aantal spesies wat in hierdie lys gemerk is</translation>
    </message>
    <message>
        <source>Species list</source>
        <translation>Spesielys</translation>
    </message>
    <message>
        <source>One species a row: Space ticks seen or heard; Enter or typing edits an entry; Ctrl+F finds a species</source>
        <translation>Een spesie per ry: Spasie merk gesien of gehoor; Enter of tik verander &apos;n inskrywing; Ctrl+F soek &apos;n spesie</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Kieslys</translation>
    </message>
    <message>
        <source>F10 opens the menu</source>
        <translation>F10 maak die kieslys oop</translation>
    </message>
    <message>
        <source>List header</source>
        <translation>Lyshoof</translation>
    </message>
    <message>
        <source>Who, where and when</source>
        <translation>Wie, waar en wanneer</translation>
    </message>
    <message>
        <source>seen</source>
        <translation>gesien</translation>
    </message>
    <message>
        <source>heard</source>
        <translation>gehoor</translation>
    </message>
    <message>
        <source>%1, seen, ticked</source>
        <translation>%1, gesien, gemerk</translation>
    </message>
    <message>
        <source>%1, seen, not ticked</source>
        <translation>%1, gesien, nie gemerk nie</translation>
    </message>
    <message>
        <source>%1, heard, ticked</source>
        <translation>%1, gehoor, gemerk</translation>
    </message>
    <message>
        <source>%1, heard, not ticked</source>
        <translation>%1, gehoor, nie gemerk nie</translation>
    </message>
    <message>
        <source>How to keep and send a bird list</source>
        <translation>Hoe om &apos;n voëllys te hou en te stuur</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hulpteks</translation>
    </message>
    <message>
        <source>Read-only; Escape closes the window</source>
        <translation>Slegs om te lees; Escape maak die venster toe</translation>
    </message>
    <message>
        <source>Startup settings</source>
        <translation>Opstartinstellings</translation>
    </message>
    <message>
        <source>The settings read at the next start, one Key=value a line</source>
        <translation>Die instellings wat by die volgende begin gelees word, een Sleutel=waarde per reël</translation>
    </message>
    <message>
        <source>Close the window to keep the changes</source>
        <translation>Maak die venster toe om die veranderinge te hou</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Maak skoon</translation>
    </message>
    <message>
        <source>Empties the find box</source>
        <translation>Maak die soekveld leeg</translation>
    </message>
    <message>
        <source>Nothing was sent: the club&apos;s mail address is not set yet. Ask your club secretary for the address your club collects lists at, then choose File &gt; Startup settings and set the line ClubMailbox= to it, such as ClubMailbox=lists@birdclub.example. Restart the program, then send again.</source>
        <translation>Niks is gestuur nie: die klub se e-posadres is nog nie gestel nie. Vra jou klubsekretaris na die adres waarheen die klub se lyste gestuur word, kies dan Lêer &gt; Opstartinstellings en stel die reël ClubMailbox= daarop, soos ClubMailbox=lists@birdclub.example. Begin die program weer, en stuur dan weer.</translation>
    </message>
    <message numerus="yes">
        <source>%n species</source>
        <translation>
            <numerusform>%n spesie</numerusform>
            <numerusform>%n spesies</numerusform>
        </translation>
    </message>
    <message>
        <source>empty</source>
        <translation>leeg</translation>
    </message>
    <message>
        <source>&amp;Records</source>
        <translation>&amp;Rekords</translation>
    </message>
    <message>
        <source>&amp;Life list</source>
        <translation>&amp;Lewenslys</translation>
    </message>
    <message>
        <source>&amp;Year list</source>
        <translation>&amp;Jaarlys</translation>
    </message>
    <message>
        <source>&amp;Area list</source>
        <translation>&amp;Gebiedslys</translation>
    </message>
    <message>
        <source>&amp;Species history</source>
        <translation>&amp;Spesiegeskiedenis</translation>
    </message>
    <message>
        <source>&amp;My lists</source>
        <translation>&amp;My lyste</translation>
    </message>
    <message>
        <source>Split species: the catalogue&apos;s default chose this row for a line of an older list. Change the row (tick, untick or type an entry) to confirm it, or tick the right species instead</source>
        <translation>Verdeelde spesie: die katalogus se verstek het hierdie ry gekies vir &apos;n reël van &apos;n ouer lys. Verander die ry (merk, ontmerk of tik &apos;n inskrywing) om dit te bevestig, of merk eerder die regte spesie</translation>
    </message>
    <message>
        <source>The catalogue&apos;s changes file could not be read in full, and the lines at fault were passed over; old lists may show some species on the wrong row or not at all:
%1
Ask the club&apos;s secretary for a sound copy of %2.</source>
        <translation>Die katalogus se veranderingslêer kon nie heeltemal gelees word nie, en die foutiewe reëls is oorgeslaan; ou lyste kan sommige spesies op die verkeerde ry of glad nie wys nie:
%1
Vra die klub se sekretaris vir &apos;n goeie kopie van %2.</translation>
    </message>
    <message>
        <source>%1 → %2: lumped into one species</source>
        <translation>%1 → %2: saamgevoeg tot een spesie</translation>
    </message>
    <message>
        <source>%1 → %2: split; the list&apos;s area decided</source>
        <translation>%1 → %2: verdeel; die lys se gebied het besluit</translation>
    </message>
    <message>
        <source>%1 → %2: split; only the default decided, so the row is marked (its key underlined) until you confirm it</source>
        <translation>%1 → %2: verdeel; net die verstek het besluit, dus is die ry gemerk (sy sleutel onderstreep) totdat jy dit bevestig</translation>
    </message>
    <message>
        <source>%1 → %2: renumbered or renamed</source>
        <translation>%1 → %2: hernommer of hernoem</translation>
    </message>
    <message numerus="yes">
        <source>and %n more</source>
        <translation>
            <numerusform>en nog %n</numerusform>
            <numerusform>en nog %n</numerusform>
        </translation>
    </message>
    <message>
        <source>[%1] was written with an older species catalogue. Its species are shown under the keys of the catalogue in use:

%2

The file is left as it is until you save the list, which writes the new keys.</source>
        <translation>[%1] is met &apos;n ouer spesiekatalogus geskryf. Sy spesies word onder die sleutels van die katalogus in gebruik gewys:

%2

Die lêer bly soos dit is totdat jy die lys stoor, wat die nuwe sleutels skryf.</translation>
    </message>
</context>
<context>
    <name>qbx::TF_Records</name>
    <message>
        <source>My records</source>
        <translation>My rekords</translation>
    </message>
    <message>
        <source>&amp;Observer</source>
        <translation>&amp;Waarnemer</translation>
    </message>
    <message>
        <source>&amp;From</source>
        <translation>&amp;Van</translation>
    </message>
    <message>
        <source>&amp;To</source>
        <translation>&amp;Tot</translation>
    </message>
    <message>
        <source>A&amp;rea</source>
        <translation>&amp;Gebied</translation>
    </message>
    <message>
        <source>&amp;Heard too</source>
        <translation>Gehoor &amp;ook</translation>
    </message>
    <message>
        <source>any date</source>
        <translation>enige datum</translation>
    </message>
    <message>
        <source>Sort &amp;by</source>
        <translation>&amp;Rangskik</translation>
    </message>
    <message>
        <source>&amp;Year</source>
        <translation>&amp;Jaar</translation>
    </message>
    <message>
        <source>&amp;Patch</source>
        <translation>&amp;Plek</translation>
    </message>
    <message>
        <source>By first date</source>
        <translation>Volgens eerste datum</translation>
    </message>
    <message>
        <source>In catalogue order</source>
        <translation>In katalogusvolgorde</translation>
    </message>
    <message>
        <source>&amp;Life list</source>
        <translation>&amp;Lewenslys</translation>
    </message>
    <message>
        <source>Y&amp;ear list</source>
        <translation>J&amp;aarlys</translation>
    </message>
    <message>
        <source>&amp;Area list</source>
        <translation>Gebie&amp;dslys</translation>
    </message>
    <message>
        <source>Spe&amp;cies history</source>
        <translation>Spesiegeskied&amp;enis</translation>
    </message>
    <message>
        <source>&amp;My lists</source>
        <translation>&amp;My lyste</translation>
    </message>
    <message>
        <source>Species</source>
        <translation>Spesie</translation>
    </message>
    <message>
        <source>Key</source>
        <translation>Nommer</translation>
    </message>
    <message>
        <source>First date</source>
        <translation>Eerste datum</translation>
    </message>
    <message>
        <source>First area</source>
        <translation>Eerste gebied</translation>
    </message>
    <message>
        <source>Last date</source>
        <translation>Laaste datum</translation>
    </message>
    <message>
        <source>Lists</source>
        <translation>Lyste</translation>
    </message>
    <message>
        <source>Year</source>
        <translation>Jaar</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Area</source>
        <translation>Gebied</translation>
    </message>
    <message>
        <source>Observer</source>
        <translation>Waarnemer</translation>
    </message>
    <message>
        <source>Seen or heard</source>
        <translation>Gesien of gehoor</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Count</source>
        <translation>Getal</translation>
    </message>
    <message>
        <source>Breeding code</source>
        <translation>Broeikode</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Van</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Tot</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Lêer</translation>
    </message>
    <message>
        <source>Whose lists count: one observer or all</source>
        <translation>Wie se lyste tel: een waarnemer of almal</translation>
    </message>
    <message>
        <source>From date</source>
        <translation>Vanaf datum</translation>
    </message>
    <message>
        <source>The first day that counts; the earliest day means any date</source>
        <translation>Die eerste dag wat tel; die vroegste dag beteken enige datum</translation>
    </message>
    <message>
        <source>To date</source>
        <translation>Tot datum</translation>
    </message>
    <message>
        <source>The last day that counts; the earliest day means any date</source>
        <translation>Die laaste dag wat tel; die vroegste dag beteken enige datum</translation>
    </message>
    <message>
        <source>The area whose lists count, or all areas</source>
        <translation>Die gebied waarvan die lyste tel, of alle gebiede</translation>
    </message>
    <message>
        <source>Heard too</source>
        <translation>Gehoor ook</translation>
    </message>
    <message>
        <source>Count species heard as well as those seen</source>
        <translation>Tel spesies wat gehoor is sowel as dié wat gesien is</translation>
    </message>
    <message>
        <source>Order of the life list</source>
        <translation>Volgorde van die lewenslys</translation>
    </message>
    <message>
        <source>Area of the area list</source>
        <translation>Gebied van die gebiedslys</translation>
    </message>
    <message>
        <source>Type part of a name or a key, or choose from the list</source>
        <translation>Tik &apos;n deel van &apos;n naam of &apos;n nommer, of kies uit die lys</translation>
    </message>
    <message>
        <source>Views of your records</source>
        <translation>Aansigte van jou rekords</translation>
    </message>
    <message>
        <source>Life list</source>
        <translation>Lewenslys</translation>
    </message>
    <message>
        <source>Year list</source>
        <translation>Jaarlys</translation>
    </message>
    <message>
        <source>Species of each year</source>
        <translation>Spesies van elke jaar</translation>
    </message>
    <message>
        <source>Area list</source>
        <translation>Gebiedslys</translation>
    </message>
    <message>
        <source>Species history</source>
        <translation>Spesiegeskiedenis</translation>
    </message>
    <message>
        <source>Enter opens the list in the main window</source>
        <translation>Enter maak die lys in die hoofvenster oop</translation>
    </message>
    <message>
        <source>My lists</source>
        <translation>My lyste</translation>
    </message>
    <message>
        <source>Index status</source>
        <translation>Stand van die indeks</translation>
    </message>
    <message>
        <source>All observers</source>
        <translation>Alle waarnemers</translation>
    </message>
    <message>
        <source>All areas</source>
        <translation>Alle gebiede</translation>
    </message>
    <message>
        <source>Species: %1</source>
        <translation>Spesies: %1</translation>
    </message>
    <message>
        <source>seen</source>
        <translation>gesien</translation>
    </message>
    <message>
        <source>heard</source>
        <translation>gehoor</translation>
    </message>
    <message>
        <source>Lists: %1</source>
        <translation>Lyste: %1</translation>
    </message>
    <message>
        <source>Your records cannot be read: %1</source>
        <translation>Jou rekords kan nie gelees word nie: %1</translation>
    </message>
    <message>
        <source>Reading your lists: %1 of %2</source>
        <translation>Jou lyste word gelees: %1 van %2</translation>
    </message>
    <message>
        <source>Reading your lists...</source>
        <translation>Jou lyste word gelees...</translation>
    </message>
    <message>
        <source>Your records are up to date.</source>
        <translation>Jou rekords is op datum.</translation>
    </message>
    <message>
        <source>seen only</source>
        <translation>net gesien</translation>
    </message>
    <message>
        <source>Print %1</source>
        <translation>Druk %1</translation>
    </message>
    <message>
        <source>The view could not be printed to %1</source>
        <translation>Die aansig kon nie na %1 gedruk word nie</translation>
    </message>
    <message>
        <source>Save as workbook</source>
        <translation>Stoor as werkboek</translation>
    </message>
    <message>
        <source>Workbook</source>
        <translation>Werkboek</translation>
    </message>
    <message>
        <source>%1 already exists. Do you want to replace it?</source>
        <translation>%1 bestaan reeds. Wil jy dit vervang?</translation>
    </message>
    <message>
        <source>Each year</source>
        <translation>Elke jaar</translation>
    </message>
    <message>
        <source>Pri&amp;nt...</source>
        <translation>Dr&amp;uk...</translation>
    </message>
    <message>
        <source>Prints the view shown, or saves it as a PDF file</source>
        <translation>Druk die aansig wat gewys word, of stoor dit as &apos;n PDF-lêer</translation>
    </message>
    <message>
        <source>Save as wor&amp;kbook...</source>
        <translation>Stoor as wer&amp;kboek...</translation>
    </message>
    <message>
        <source>Saves the view shown as an .xlsx workbook</source>
        <translation>Stoor die aansig wat gewys word as &apos;n .xlsx-werkboek</translation>
    </message>
    <message>
        <source>the program&apos;s charts part %1 is missing; install the program again</source>
        <translation>die program se grafiekdeel %1 ontbreek; installeer die program weer</translation>
    </message>
    <message>
        <source>the program&apos;s charts part %1 could not be loaded: %2</source>
        <translation>die program se grafiekdeel %1 kon nie gelaai word nie: %2</translation>
    </message>
    <message>
        <source>Spec&amp;ies</source>
        <translation>&amp;Spesie</translation>
    </message>
    <message>
        <source>Chart&amp;s</source>
        <translation>Gra&amp;fieke</translation>
    </message>
    <message>
        <source>Charts</source>
        <translation>Grafieke</translation>
    </message>
    <message>
        <source>Your life list over the years, species per year and lists per month</source>
        <translation>Jou lewenslys oor die jare, spesies per jaar en lyste per maand</translation>
    </message>
    <message>
        <source>Life list over the years</source>
        <translation>Lewenslys oor die jare</translation>
    </message>
    <message>
        <source>Species per year</source>
        <translation>Spesies per jaar</translation>
    </message>
    <message>
        <source>Lists per month</source>
        <translation>Lyste per maand</translation>
    </message>
    <message>
        <source>The charts cannot be shown: %1</source>
        <translation>Die grafieke kan nie gewys word nie: %1</translation>
    </message>
    <message>
        <source>Lists read</source>
        <translation>Lyste gelees</translation>
    </message>
    <message>
        <source>the program&apos;s records part %1 is missing; install the program again</source>
        <translation>die program se rekorddeel %1 ontbreek; installeer die program weer</translation>
    </message>
    <message>
        <source>the program&apos;s records part %1 could not be loaded: %2</source>
        <translation>die program se rekorddeel %1 kon nie gelaai word nie: %2</translation>
    </message>
    <message>
        <source>the program&apos;s records part %1 belongs to another version of the program; install the program again</source>
        <translation>die program se rekorddeel %1 behoort aan &apos;n ander weergawe van die program; installeer die program weer</translation>
    </message>
</context>
<context>
    <name>qbx::TFirstRecordMarks</name>
    <message>
        <source>Lifer: you have never recorded this species (yellow boxes)</source>
        <translation>Nuut vir jou lewenslys: jy het hierdie spesie nog nooit aangeteken nie (geel blokkies)</translation>
    </message>
    <message>
        <source>Year tick: not yet recorded this year (green boxes)</source>
        <translation>Nuut vir die jaar: nog nie vanjaar aangeteken nie (groen blokkies)</translation>
    </message>
    <message>
        <source>Area tick: not yet recorded in this area (name underlined; lilac boxes)</source>
        <translation>Nuut vir die gebied: nog nie in hierdie gebied aangeteken nie (naam onderstreep; lila blokkies)</translation>
    </message>
</context>
<context>
    <name>qbx::TListJournal</name>
    <message>
        <source>Changes to this list can no longer be kept safe against a crash (%1). Save the list to keep them.</source>
        <translation>Veranderinge aan hierdie lys kan nie meer teen &apos;n ineenstorting beveilig word nie (%1). Stoor die lys om hulle te behou.</translation>
    </message>
    <message>
        <source>An unsaved list was found, but it could not be read: the file that kept it is damaged, so nothing of it is in the window. The file was put aside as %1.</source>
        <translation>&apos;n Ongestoorde lys is gevind, maar dit kon nie gelees word nie: die lêer wat dit bewaar het, is beskadig, dus is niks daarvan in die venster nie. Die lêer is eenkant gesit as %1.</translation>
    </message>
    <message>
        <source>

The file that kept the list is damaged after the change made at %1, so any later changes cannot be restored. The file will be kept as %2.</source>
        <translation>

Die lêer wat die lys bewaar het, is beskadig ná die verandering om %1, dus kan latere veranderinge nie herstel word nie. Die lêer sal as %2 bewaar word.</translation>
    </message>
    <message numerus="yes">
        <source>Restore the unsaved list from %1 %2 (%n species)?</source>
        <translation>
            <numerusform>Herstel die ongestoorde lys van %1 %2 (%n spesie)?</numerusform>
            <numerusform>Herstel die ongestoorde lys van %1 %2 (%n spesies)?</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>

%n species were ticked in the unsaved list; </source>
        <translation>
            <numerusform>

%n spesie is in die ongestoorde lys gemerk; </numerusform>
            <numerusform>

%n spesies is in die ongestoorde lys gemerk; </numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n of them are not in this catalogue: the list keeps them in its file, but the window cannot show them.</source>
        <translation>
            <numerusform>%n daarvan is nie in hierdie katalogus nie: die lys hou dit in sy lêer, maar die venster kan dit nie wys nie.</numerusform>
            <numerusform>%n daarvan is nie in hierdie katalogus nie: die lys hou hulle in sy lêer, maar die venster kan hulle nie wys nie.</numerusform>
        </translation>
    </message>
</context>
</TS>
