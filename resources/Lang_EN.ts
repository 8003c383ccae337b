<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<context>
    <name>AutoDownloadWidget</name>
    <message>
        <source>Enabled auto download.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download subtitles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quality of priority selection:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CheckQURLItem</name>
    <message>
        <source>The video is part of the playlist. Do you want to download the clip only or download all palylist?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Clip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Playlist</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ConnectWidget</name>
    <message>
        <source>Enabled proxy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use a proxy server for this connection (These settings will not apply to other connections.)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Port</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the proxy protocol from the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the proxy server&apos;s host name or address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the server without &quot;://&quot;; the protocol comes from the list above.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server must be a host name or address, optionally preceded by user:password@.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the proxy port.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port must be a number.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The port must be between 1 and 65535.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 The proxy is not saved until this is corrected.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DCacheFolderWidget</name>
    <message>
        <source>Download Cache Directory:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Note: 
It can change the download cache directory or empty the download cache directory only when no tasks are being download, Otherwise it may lead to unintended consequences.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clean Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Download Cache Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download cache holds no files to clean.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of unfinished downloads (%1) will be deleted from the download cache. The download history and the item folders are kept. Continue?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLItemData</name>
    <message>
        <source>Analyzing...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLItemWidget</name>
    <message>
        <source>Waiting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Completed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Remaining: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyzing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download success.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Analyzing Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Automatically re-download after </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> seconds. </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLListWidget</name>
    <message>
        <source>No item is downloading, Please paste a link to start downloading.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLManagerWidget</name>
    <message>
        <source>There are some tasks running, do you want to exit application?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+ Paste URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Download Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unlimited(multithreaded)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4 Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2 Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1 Mbps</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart the PC after all items are completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turn off the PC after all items are completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Speed: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Video(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> video(s) were failed to download last time. Restore download(s)?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Links in Clipboard. Please copy a link from the browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The link is analyzing or downloading now, Please wait the process finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This URL can&apos;t be supported.  Please send the URL to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>,  our developer team will solve the problem ASAP.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download history could not be read. It was kept as %1 and a new history was started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download history %1 cannot be opened: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download history cannot be written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes to the download history cannot be kept in %1: they are lost if the program ends before the history takes them</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DrovitzObj</name>
    <message>
        <source>The proxy in Settings (%1) is not a valid address with a port. Correct the proxy setting or turn it off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The downloaded file holds no video or sound that can be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The download&apos;s record %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The disk holding %1 is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ffmpeg could not be started to read the downloaded file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The downloaded file could not be read in time.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FinishedItemWidget</name>
    <message>
        <source>Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtitles not saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FinishedListWidget</name>
    <message>
        <source>No item had downloaded, Please paste a link to start downloading.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HDquality</name>
    <message>
        <source>Audio Only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MyMessageDialog</name>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>NormalSetWidget</name>
    <message>
        <source>All the finished:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simultaneously download links:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UI Color:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto check new version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download video format convert to MP4.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download audio format convert to MP3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Optimizing Audio Dryness.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable privacy mode.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-download the failed item after 1 minutes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download video format convert to MKV (support VR)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>black</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>white</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>None</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Download Directory</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>no folder is known for it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>its permissions cannot be restricted to you</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not writable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SQualityItem</name>
    <message>
        <source>Audio Only</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectChannel2Widget</name>
    <message>
        <source>Save File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Videos: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Quality: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Subtitles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export links to TXT file.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectQualityWidget</name>
    <message>
        <source>Choose Quality: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Subtitles</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>auto-generated</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>it is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The private folder %1 cannot be used: %2. Pomarel runs without its log until the folder is put right.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomarel cannot start: the private folder %1 cannot be used: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pomarel cannot start: its lock file %1 cannot be used: %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StretchPageWidget</name>
    <message>
        <source>No keyframe was found at or before second %1 of %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SupportQWidget</name>
    <message>
        <source>If you have any questions for this software, Please contact to us!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan the WeChat code below to reach us directly.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WeChat account: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E-mail: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolFileFilters</name>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolKitManagerWidget</name>
    <message>
        <source>Video Cutter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut a video from the input video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Joiner</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connect multiple videos into one video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Spliter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide the video into multiple segments.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Rotater</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate the angle of the video.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Format Converter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting the format of video files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Add Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add audio to the video files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Downloader</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download videos from multiple online video sites.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add subtitle to the video files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Wallpaper</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set a video as your desktop background.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ToolPageWidget</name>
    <message>
        <source>ffmpeg could not be started.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 files failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion completed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuBeLeftWidget</name>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ToolKit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Wallpaper</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuBeMainWidget</name>
    <message>
        <source>Chinese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dutch </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>English </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>French </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>German</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Italian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Portuguese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Spanish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bengal </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Croatia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Czech </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Danish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Greek </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hebrew </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hindi </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hungarian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Indonesia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Japanese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Korean </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Malay </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Farsi </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Romanian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Russian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serbian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swedish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thai </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Turkish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uhl Du </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vietnamese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Catalan </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Latvia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lithuania </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Norwegian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slovakia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slovenia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bulgarian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ukraine </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Filipino </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Finnish </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>South African </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>romansh </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Burmese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kampuchea </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Am ha </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Belarus </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Estonia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Swahili </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zulu </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Azerbaijani </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Armenia </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Georgian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Laotian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mongolian </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nepalese </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kazakh </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sinhala </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Arabic </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simplified</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Traditional</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hong Kong</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>USA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Australia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canada</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>India</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Iraq</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Britain</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cyril</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Libya</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Oman</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syria</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>JORDAN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Kuwait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading..</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TuBeTopWidget</name>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Remind me Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not check for a new version. Please check the network connection and try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check new version...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version is available for %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoAddAudioWidget</name>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding audio completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Adding audio failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the video file that need to add audio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the audio file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoAddSubtitleWidget</name>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the video file .</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the subtitle file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The subtitle file is not UTF-8 text.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoConverterWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Codec:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Keep original codec</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be converted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the target format that need to be converted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoCutterWidget</name>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read file failed, Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be cut.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter start time and duration seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cut duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current video duration is: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The  &quot;Start time&quot;  value ranges from 0 to %1 seconds and the  &quot;Cut duration&quot;  value ranges from 2 to %2 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoJionerWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be jion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture was found in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The sound of %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No picture or sound was found in %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The length of %1 cannot be read.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoRotateWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be rotate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the angle of rotation.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VideoSpliterWidget</name>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read file failed, Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Divide the video into segments, Please enter a number greater than 0.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> The current video duration is: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> , The each segment video will be divided into :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Segmentation by length of time, Enter seconds of a segments. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The current video duration is: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> , It will split to </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> files.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Splite completed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 segments failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be splite.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enter the number of segments separated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split Count:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Split Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video is too short for %1 segments of %2, Please enter a smaller number.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WallpaperVideoWidget</name>
    <message>
        <source>Using</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enabled Video Wallpaper.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Play the original audio.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Style:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>videos that you are interested in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A video named &quot;%1&quot; is already in the wallpaper folder; it was kept as it is.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video could not be copied into the wallpaper folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The video &quot;%1&quot; is no longer there. Choose another video from the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The wallpaper choice could not be saved to the settings file, so the wallpaper was left as it was. Make room on the disk or check the settings folder, then press Using again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
