<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="en">
<context>
    <name>AutoDownloadWidget</name>
    <message>
        <source>Enabled auto download.</source>
        <translation>开启自动下载</translation>
    </message>
    <message>
        <source>Download subtitles.</source>
        <translation>同时下载字幕</translation>
    </message>
    <message>
        <source>Quality of priority selection:</source>
        <translation>优先选择的画质：</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>English</source>
        <translation>英文</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>中文</translation>
    </message>
    <message>
        <source>All</source>
        <translation>全部</translation>
    </message>
</context>
<context>
    <name>CheckQURLItem</name>
    <message>
        <source>The video is part of the playlist. Do you want to download the clip only or download all palylist?</source>
        <translation>这个视频属于一个播放列表。只下载这一个视频，还是下载整个播放列表？</translation>
    </message>
    <message>
        <source>Download Clip</source>
        <translation>只下载此视频</translation>
    </message>
    <message>
        <source>Download Playlist</source>
        <translation>下载整个列表</translation>
    </message>
</context>
<context>
    <name>ConnectWidget</name>
    <message>
        <source>Enabled proxy.</source>
        <translation>使用代理</translation>
    </message>
    <message>
        <source>Use a proxy server for this connection (These settings will not apply to other connections.)</source>
        <translation>通过代理服务器下载（此设置只对本软件有效，不影响系统中的其他连接）</translation>
    </message>
    <message>
        <source>Server</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>SOCKS5</source>
        <translation>SOCKS5</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>HTTP</source>
        <translation>HTTP</translation>
    </message>
    <message>
        <source>Choose the proxy protocol from the list.</source>
        <translation>请在列表中选择代理协议。</translation>
    </message>
    <message>
        <source>Enter the proxy server&apos;s host name or address.</source>
        <translation>请填写代理服务器的主机名或地址。</translation>
    </message>
    <message>
        <source>Enter the server without &quot;://&quot;; the protocol comes from the list above.</source>
        <translation>服务器一栏不要带“://”，协议请在上面的列表中选择。</translation>
    </message>
    <message>
        <source>The server must be a host name or address, optionally preceded by user:password@.</source>
        <translation>服务器应为主机名或地址，需要登录时可在前面加上“用户名:密码@”。</translation>
    </message>
    <message>
        <source>Enter the proxy port.</source>
        <translation>请填写代理端口。</translation>
    </message>
    <message>
        <source>The port must be a number.</source>
        <translation>端口只能是数字。</translation>
    </message>
    <message>
        <source>The port must be between 1 and 65535.</source>
        <translation>端口应在 1 到 65535 之间。</translation>
    </message>
    <message>
        <source>%1 The proxy is not saved until this is corrected.</source>
        <translation>%1改正之前，代理设置不会保存。</translation>
    </message>
</context>
<context>
    <name>DCacheFolderWidget</name>
    <message>
        <source>Download Cache Directory:</source>
        <translation>下载缓存目录：</translation>
    </message>
    <message>
        <source>Note: 
It can change the download cache directory or empty the download cache directory only when no tasks are being download, Otherwise it may lead to unintended consequences.</source>
        <translation>注意：
请在没有任务下载时再更改或清理下载缓存目录，否则可能导致下载出错。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>更改</translation>
    </message>
    <message>
        <source>Clean Cache</source>
        <translation>清理缓存</translation>
    </message>
    <message>
        <source>Select Download Cache Directory</source>
        <translation>选择下载缓存目录</translation>
    </message>
    <message>
        <source>The download cache holds no files to clean.</source>
        <translation>下载缓存中没有需要清理的文件。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of unfinished downloads (%1) will be deleted from the download cache. The download history and the item folders are kept. Continue?</source>
        <translation>
            <numerusform>将从下载缓存中删除 %n 个未完成下载留下的文件（共 %1）。下载记录和任务文件夹会保留。确定继续吗？</numerusform>
        </translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>DLItemData</name>
    <message>
        <source>Analyzing...</source>
        <translation>正在解析…</translation>
    </message>
</context>
<context>
    <name>DLItemWidget</name>
    <message>
        <source>Waiting...</source>
        <translation>等待中…</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>分辨率：</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>时长：</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>复制链接</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>全部暂停</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>全部继续</translation>
    </message>
    <message>
        <source>Downloading...</source>
        <translation>正在下载…</translation>
    </message>
    <message>
        <source>Completed: </source>
        <translation>已完成：</translation>
    </message>
    <message>
        <source> Remaining: </source>
        <translation>  剩余时间：</translation>
    </message>
    <message>
        <source>Analyzing...</source>
        <translation>正在解析…</translation>
    </message>
    <message>
        <source>Paused...</source>
        <translation>已暂停</translation>
    </message>
    <message>
        <source>Download success.</source>
        <translation>下载完成</translation>
    </message>
    <message>
        <source>Analyzing Failed.</source>
        <translation>解析失败</translation>
    </message>
    <message>
        <source>Download Failed.</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <source> Automatically re-download after </source>
        <translation>，将在 </translation>
    </message>
    <message>
        <source> seconds. </source>
        <translation> 秒后自动重新下载</translation>
    </message>
</context>
<context>
    <name>DLListWidget</name>
    <message>
        <source>No item is downloading, Please paste a link to start downloading.</source>
        <translation>当前没有下载任务，粘贴一个链接即可开始下载。</translation>
    </message>
</context>
<context>
    <name>DLManagerWidget</name>
    <message>
        <source>There are some tasks running, do you want to exit application?</source>
        <translation>还有任务正在进行，确定要退出吗？</translation>
    </message>
    <message>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <source>+ Paste URL</source>
        <translation>+ 粘贴链接</translation>
    </message>
    <message>
        <source>Open Download Folder</source>
        <translation>打开下载目录</translation>
    </message>
    <message>
        <source>Pause All</source>
        <translation>全部暂停</translation>
    </message>
    <message>
        <source>Resume All</source>
        <translation>全部继续</translation>
    </message>
    <message>
        <source>Unlimited</source>
        <translation>不限速</translation>
    </message>
    <message>
        <source>Unlimited(multithreaded)</source>
        <translation>不限速（多线程）</translation>
    </message>
    <message>
        <source>4 Mbps</source>
        <translation>4 Mbps</translation>
    </message>
    <message>
        <source>2 Mbps</source>
        <translation>2 Mbps</translation>
    </message>
    <message>
        <source>1 Mbps</source>
        <translation>1 Mbps</translation>
    </message>
    <message>
        <source>Restart the PC after all items are completed.</source>
        <translation>全部任务完成后重启电脑。</translation>
    </message>
    <message>
        <source>Turn off the PC after all items are completed.</source>
        <translation>全部任务完成后关闭电脑。</translation>
    </message>
    <message>
        <source>Total Speed: </source>
        <translation>总速度：</translation>
    </message>
    <message>
        <source>Downloading: </source>
        <translation>正在下载：</translation>
    </message>
    <message>
        <source> Video(s)</source>
        <translation> 个视频</translation>
    </message>
    <message>
        <source>Downloading</source>
        <translation>正在下载</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>已下载</translation>
    </message>
    <message>
        <source> video(s) were failed to download last time. Restore download(s)?</source>
        <translation> 个视频上次没有下载完成，要继续下载吗？</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>No Links in Clipboard. Please copy a link from the browser.</source>
        <translation>剪贴板里没有链接，请先在浏览器中复制视频链接。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>关闭</translation>
    </message>
    <message>
        <source>The link is analyzing or downloading now, Please wait the process finished.</source>
        <translation>这个链接正在解析或下载中，请等待完成。</translation>
    </message>
    <message>
        <source>This URL can&apos;t be supported.  Please send the URL to </source>
        <translation>暂不支持这个链接。请把链接发送到 </translation>
    </message>
    <message>
        <source>,  our developer team will solve the problem ASAP.</source>
        <translation>，我们的开发团队会尽快解决。</translation>
    </message>
    <message>
        <source>The download history could not be read. It was kept as %1 and a new history was started.</source>
        <translation>无法读取下载记录。原记录已另存为 %1，并已新建一份下载记录。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The download history %1 cannot be opened: %2</source>
        <translation>无法打开下载记录 %1：%2</translation>
    </message>
    <message>
        <source>The download history cannot be written: %1</source>
        <translation>无法写入下载记录：%1</translation>
    </message>
    <message>
        <source>Changes to the download history cannot be kept in %1: they are lost if the program ends before the history takes them</source>
        <translation>下载记录的更改无法保存到 %1：如果程序在记录写入前结束，这些更改将会丢失</translation>
    </message>
</context>
<context>
    <name>DrovitzObj</name>
    <message>
        <source>The proxy in Settings (%1) is not a valid address with a port. Correct the proxy setting or turn it off.</source>
        <translation>设置中的代理（%1）不是带端口的有效地址。请更正代理设置或将其关闭。</translation>
    </message>
    <message>
        <source>The downloaded file holds no video or sound that can be read.</source>
        <translation>下载的文件中没有可读取的视频或声音。</translation>
    </message>
    <message>
        <source>The download&apos;s record %1 could not be written.</source>
        <translation>无法写入下载记录 %1。</translation>
    </message>
    <message>
        <source>The disk holding %1 is full.</source>
        <translation>%1 所在的磁盘已满。</translation>
    </message>
    <message>
        <source>ffmpeg could not be started to read the downloaded file.</source>
        <translation>无法启动 ffmpeg 来读取下载的文件。</translation>
    </message>
    <message>
        <source>The downloaded file could not be read in time.</source>
        <translation>未能及时读取下载的文件。</translation>
    </message>
</context>
<context>
    <name>FinishedItemWidget</name>
    <message>
        <source>Duration:</source>
        <translation>时长：</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>格式：</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>大小：</translation>
    </message>
    <message>
        <source>Copy URL</source>
        <translation>复制链接</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>删除</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Remove All</source>
        <translation>全部删除</translation>
    </message>
    <message>
        <source>Subtitles not saved: %1</source>
        <translation>未能保存的字幕：%1</translation>
    </message>
</context>
<context>
    <name>FinishedListWidget</name>
    <message>
        <source>No item had downloaded, Please paste a link to start downloading.</source>
        <translation>还没有下载过视频，粘贴一个链接即可开始下载。</translation>
    </message>
</context>
<context>
    <name>HDquality</name>
    <message>
        <source>Audio Only</source>
        <translation>仅音频</translation>
    </message>
</context>
<context>
    <name>MyMessageDialog</name>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>NormalSetWidget</name>
    <message>
        <source>All the finished:</source>
        <translation>全部完成后：</translation>
    </message>
    <message>
        <source>Simultaneously download links:</source>
        <translation>同时下载的任务数：</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>界面语言：</translation>
    </message>
    <message>
        <source>UI Color:</source>
        <translation>界面配色：</translation>
    </message>
    <message>
        <source>Save to:</source>
        <translation>保存到：</translation>
    </message>
    <message>
        <source>Auto check new version.</source>
        <translation>自动检查新版本</translation>
    </message>
    <message>
        <source>Download video format convert to MP4.</source>
        <translation>下载的视频转换为 MP4 格式</translation>
    </message>
    <message>
        <source>Download audio format convert to MP3.</source>
        <translation>下载的音频转换为 MP3 格式</translation>
    </message>
    <message>
        <source>Optimizing Audio Dryness.</source>
        <translation>优化音频兼容性</translation>
    </message>
    <message>
        <source>Enable privacy mode.</source>
        <translation>开启隐私模式</translation>
    </message>
    <message>
        <source>Re-download the failed item after 1 minutes</source>
        <translation>下载失败的任务在 1 分钟后自动重试</translation>
    </message>
    <message>
        <source>Download video format convert to MKV (support VR)</source>
        <translation>下载的视频转换为 MKV 格式（支持 VR）</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Chinese</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>默认</translation>
    </message>
    <message>
        <source>black</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>white</source>
        <translation>浅色</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>自定义</translation>
    </message>
    <message>
        <source>None</source>
        <translation>不执行操作</translation>
    </message>
    <message>
        <source>Restart</source>
        <translation>重启电脑</translation>
    </message>
    <message>
        <source>Shutdown</source>
        <translation>关闭电脑</translation>
    </message>
    <message>
        <source>Select Download Directory</source>
        <translation>选择下载目录</translation>
    </message>
</context>
<context>
    <name>PrivateFolder</name>
    <message>
        <source>no folder is known for it</source>
        <translation>找不到它的文件夹位置</translation>
    </message>
    <message>
        <source>it cannot be created</source>
        <translation>无法创建该文件夹</translation>
    </message>
    <message>
        <source>it cannot be read</source>
        <translation>无法读取该文件夹</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>它是一个符号链接</translation>
    </message>
    <message>
        <source>it is not a folder</source>
        <translation>它不是文件夹</translation>
    </message>
    <message>
        <source>it belongs to another user</source>
        <translation>它属于其他用户</translation>
    </message>
    <message>
        <source>its permissions cannot be restricted to you</source>
        <translation>无法将其权限限制为仅您可用</translation>
    </message>
    <message>
        <source>it is not writable</source>
        <translation>它不可写入</translation>
    </message>
</context>
<context>
    <name>SQualityItem</name>
    <message>
        <source>Audio Only</source>
        <translation>仅音频</translation>
    </message>
</context>
<context>
    <name>SelectChannel2Widget</name>
    <message>
        <source>Save File</source>
        <translation>保存文件</translation>
    </message>
    <message>
        <source>Choose Videos: </source>
        <translation>选择视频：</translation>
    </message>
    <message>
        <source>Choose Quality: </source>
        <translation>选择画质：</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名称</translation>
    </message>
    <message>
        <source>Download Subtitles</source>
        <translation>下载字幕</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Export links to TXT file.</source>
        <translation>把链接导出为 TXT 文件</translation>
    </message>
</context>
<context>
    <name>SelectQualityWidget</name>
    <message>
        <source>Choose Quality: </source>
        <translation>选择画质：</translation>
    </message>
    <message>
        <source>Download Subtitles</source>
        <translation>下载字幕</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>auto-generated</source>
        <translation>自动生成</translation>
    </message>
</context>
<context>
    <name>SettingWidget</name>
    <message>
        <source>Normal</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Auto Download</source>
        <translation>自动下载</translation>
    </message>
    <message>
        <source>Download Cache</source>
        <translation>下载缓存</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>代理</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
</context>
<context>
    <name>SingleInstance</name>
    <message>
        <source>it is a folder</source>
        <translation>它是一个文件夹</translation>
    </message>
    <message>
        <source>it is a symbolic link</source>
        <translation>它是一个符号链接</translation>
    </message>
    <message>
        <source>it cannot be written</source>
        <translation>它无法写入</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <source>The private folder %1 cannot be used: %2. Pomarel runs without its log until the folder is put right.</source>
        <translation>无法使用私有文件夹 %1：%2。在该文件夹恢复正常之前，Pomarel 将不记录日志。</translation>
    </message>
    <message>
        <source>Pomarel cannot start: the private folder %1 cannot be used: %2.</source>
        <translation>Pomarel 无法启动：无法使用私有文件夹 %1：%2。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Pomarel cannot start: its lock file %1 cannot be used: %2.</source>
        <translation>Pomarel 无法启动：无法使用其锁文件 %1：%2。</translation>
    </message>
</context>
<context>
    <name>StretchPageWidget</name>
    <message>
        <source>No keyframe was found at or before second %1 of %2.</source>
        <translation>在 %2 的第 %1 秒或之前找不到关键帧。</translation>
    </message>
</context>
<context>
    <name>SupportQWidget</name>
    <message>
        <source>If you have any questions for this software, Please contact to us!</source>
        <translation>使用中遇到任何问题，欢迎随时联系我们！</translation>
    </message>
    <message>
        <source>Scan the WeChat code below to reach us directly.</source>
        <translation>用微信扫描下方二维码，即可直接联系我们。</translation>
    </message>
    <message>
        <source>WeChat account: %1</source>
        <translation>微信号：%1</translation>
    </message>
    <message>
        <source>E-mail: %1</source>
        <translation>电子邮箱：%1</translation>
    </message>
</context>
<context>
    <name>ToolFileFilters</name>
    <message>
        <source>All files</source>
        <translation>所有文件</translation>
    </message>
</context>
<context>
    <name>ToolKitManagerWidget</name>
    <message>
        <source>Video Cutter</source>
        <translation>视频剪切</translation>
    </message>
    <message>
        <source>Cut a video from the input video.</source>
        <translation>从视频中剪切出一段。</translation>
    </message>
    <message>
        <source>Video Joiner</source>
        <translation>视频合并</translation>
    </message>
    <message>
        <source>Connect multiple videos into one video.</source>
        <translation>把多个视频合并成一个。</translation>
    </message>
    <message>
        <source>Video Spliter</source>
        <translation>视频分割</translation>
    </message>
    <message>
        <source>Divide the video into multiple segments.</source>
        <translation>把视频分割成多段。</translation>
    </message>
    <message>
        <source>Video Rotater</source>
        <translation>视频旋转</translation>
    </message>
    <message>
        <source>Rotate the angle of the video.</source>
        <translation>旋转视频画面的角度。</translation>
    </message>
    <message>
        <source>Format Converter</source>
        <translation>格式转换</translation>
    </message>
    <message>
        <source>Converting the format of video files.</source>
        <translation>转换视频文件的格式。</translation>
    </message>
    <message>
        <source>Video Add Audio</source>
        <translation>添加音频</translation>
    </message>
    <message>
        <source>Add audio to the video files.</source>
        <translation>为视频文件添加音频。</translation>
    </message>
    <message>
        <source>Video Downloader</source>
        <translation>视频下载</translation>
    </message>
    <message>
        <source>Download videos from multiple online video sites.</source>
        <translation>从多个在线视频网站下载视频。</translation>
    </message>
    <message>
        <source>Add Subtitle</source>
        <translation>添加字幕</translation>
    </message>
    <message>
        <source>Add subtitle to the video files.</source>
        <translation>为视频文件添加字幕。</translation>
    </message>
    <message>
        <source>Video Wallpaper</source>
        <translation>动态壁纸</translation>
    </message>
    <message>
        <source>Set a video as your desktop background.</source>
        <translation>把视频设为桌面背景。</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>返回</translation>
    </message>
</context>
<context>
    <name>ToolPageWidget</name>
    <message>
        <source>ffmpeg could not be started.</source>
        <translation>无法启动 ffmpeg。</translation>
    </message>
    <message>
        <source>%1 of %2 files failed.</source>
        <translation>%2 个文件中有 %1 个处理失败。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation>正在转换…</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>就绪</translation>
    </message>
    <message>
        <source>Converting</source>
        <translation>转换中</translation>
    </message>
    <message>
        <source>Converted</source>
        <translation>已转换</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <source>Conversion completed.</source>
        <translation>转换完成。</translation>
    </message>
</context>
<context>
    <name>TuBeLeftWidget</name>
    <message>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <source>ToolKit</source>
        <translation>工具箱</translation>
    </message>
    <message>
        <source>Wallpaper</source>
        <translation>动态壁纸</translation>
    </message>
</context>
<context>
    <name>TuBeMainWidget</name>
    <message>
        <source>Chinese </source>
        <translation>中文</translation>
    </message>
    <message>
        <source>Dutch </source>
        <translation>荷兰语</translation>
    </message>
    <message>
        <source>English </source>
        <translation>英语</translation>
    </message>
    <message>
        <source>French </source>
        <translation>法语</translation>
    </message>
    <message>
        <source>German</source>
        <translation>德语</translation>
    </message>
    <message>
        <source>Italian </source>
        <translation>意大利语</translation>
    </message>
    <message>
        <source>Portuguese </source>
        <translation>葡萄牙语</translation>
    </message>
    <message>
        <source>Spanish </source>
        <translation>西班牙语</translation>
    </message>
    <message>
        <source>Bengal </source>
        <translation>孟加拉语</translation>
    </message>
    <message>
        <source>Croatia </source>
        <translation>克罗地亚语</translation>
    </message>
    <message>
        <source>Czech </source>
        <translation>捷克语</translation>
    </message>
    <message>
        <source>Danish </source>
        <translation>丹麦语</translation>
    </message>
    <message>
        <source>Greek </source>
        <translation>希腊语</translation>
    </message>
    <message>
        <source>Hebrew </source>
        <translation>希伯来语</translation>
    </message>
    <message>
        <source>Hindi </source>
        <translation>印地语</translation>
    </message>
    <message>
        <source>Hungarian </source>
        <translation>匈牙利语</translation>
    </message>
    <message>
        <source>Indonesia </source>
        <translation>印尼语</translation>
    </message>
    <message>
        <source>Japanese </source>
        <translation>日语</translation>
    </message>
    <message>
        <source>Korean </source>
        <translation>韩语</translation>
    </message>
    <message>
        <source>Malay </source>
        <translation>马来语</translation>
    </message>
    <message>
        <source>Farsi </source>
        <translation>波斯语</translation>
    </message>
    <message>
        <source>Polish </source>
        <translation>波兰语</translation>
    </message>
    <message>
        <source>Romanian </source>
        <translation>罗马尼亚语</translation>
    </message>
    <message>
        <source>Russian </source>
        <translation>俄语</translation>
    </message>
    <message>
        <source>Serbian </source>
        <translation>塞尔维亚语</translation>
    </message>
    <message>
        <source>Swedish </source>
        <translation>瑞典语</translation>
    </message>
    <message>
        <source>Thai </source>
        <translation>泰语</translation>
    </message>
    <message>
        <source>Turkish </source>
        <translation>土耳其语</translation>
    </message>
    <message>
        <source>Uhl Du </source>
        <translation>乌尔都语</translation>
    </message>
    <message>
        <source>Vietnamese </source>
        <translation>越南语</translation>
    </message>
    <message>
        <source>Catalan </source>
        <translation>加泰罗尼亚语</translation>
    </message>
    <message>
        <source>Latvia </source>
        <translation>拉脱维亚语</translation>
    </message>
    <message>
        <source>Lithuania </source>
        <translation>立陶宛语</translation>
    </message>
    <message>
        <source>Norwegian </source>
        <translation>挪威语</translation>
    </message>
    <message>
        <source>Slovakia </source>
        <translation>斯洛伐克语</translation>
    </message>
    <message>
        <source>Slovenia </source>
        <translation>斯洛文尼亚语</translation>
    </message>
    <message>
        <source>Bulgarian </source>
        <translation>保加利亚语</translation>
    </message>
    <message>
        <source>Ukraine </source>
        <translation>乌克兰语</translation>
    </message>
    <message>
        <source>Filipino </source>
        <translation>菲律宾语</translation>
    </message>
    <message>
        <source>Finnish </source>
        <translation>芬兰语</translation>
    </message>
    <message>
        <source>South African </source>
        <translation>南非荷兰语</translation>
    </message>
    <message>
        <source>romansh </source>
        <translation>罗曼什语</translation>
    </message>
    <message>
        <source>Burmese </source>
        <translation>缅甸语</translation>
    </message>
    <message>
        <source>Kampuchea </source>
        <translation>高棉语</translation>
    </message>
    <message>
        <source>Am ha </source>
        <translation>阿姆哈拉语</translation>
    </message>
    <message>
        <source>Belarus </source>
        <translation>白俄罗斯语</translation>
    </message>
    <message>
        <source>Estonia </source>
        <translation>爱沙尼亚语</translation>
    </message>
    <message>
        <source>Swahili </source>
        <translation>斯瓦希里语</translation>
    </message>
    <message>
        <source>Zulu </source>
        <translation>祖鲁语</translation>
    </message>
    <message>
        <source>Azerbaijani </source>
        <translation>阿塞拜疆语</translation>
    </message>
    <message>
        <source>Armenia </source>
        <translation>亚美尼亚语</translation>
    </message>
    <message>
        <source>Georgian </source>
        <translation>格鲁吉亚语</translation>
    </message>
    <message>
        <source>Laotian </source>
        <translation>老挝语</translation>
    </message>
    <message>
        <source>Mongolian </source>
        <translation>蒙古语</translation>
    </message>
    <message>
        <source>Nepalese </source>
        <translation>尼泊尔语</translation>
    </message>
    <message>
        <source>Kazakh </source>
        <translation>哈萨克语</translation>
    </message>
    <message>
        <source>Sinhala </source>
        <translation>僧伽罗语</translation>
    </message>
    <message>
        <source>Arabic </source>
        <translation>阿拉伯语</translation>
    </message>
    <message>
        <source>Simplified</source>
        <translation>简体</translation>
    </message>
    <message>
        <source>Traditional</source>
        <translation>繁体</translation>
    </message>
    <message>
        <source>Hong Kong</source>
        <translation>香港</translation>
    </message>
    <message>
        <source>USA</source>
        <translation>美国</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>澳大利亚</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>加拿大</translation>
    </message>
    <message>
        <source>India</source>
        <translation>印度</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>爱尔兰</translation>
    </message>
    <message>
        <source>Iraq</source>
        <translation>伊拉克</translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation>新西兰</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>新加坡</translation>
    </message>
    <message>
        <source>Britain</source>
        <translation>英国</translation>
    </message>
    <message>
        <source>Switzerland</source>
        <translation>瑞士</translation>
    </message>
    <message>
        <source>Cyril</source>
        <translation>西里尔文</translation>
    </message>
    <message>
        <source>Egypt</source>
        <translation>埃及</translation>
    </message>
    <message>
        <source>Libya</source>
        <translation>利比亚</translation>
    </message>
    <message>
        <source>Algeria</source>
        <translation>阿尔及利亚</translation>
    </message>
    <message>
        <source>Morocco</source>
        <translation>摩洛哥</translation>
    </message>
    <message>
        <source>Tunisia</source>
        <translation>突尼斯</translation>
    </message>
    <message>
        <source>Oman</source>
        <translation>阿曼</translation>
    </message>
    <message>
        <source>Yemen</source>
        <translation>也门</translation>
    </message>
    <message>
        <source>Syria</source>
        <translation>叙利亚</translation>
    </message>
    <message>
        <source>JORDAN</source>
        <translation>约旦</translation>
    </message>
    <message>
        <source>Lebanon</source>
        <translation>黎巴嫩</translation>
    </message>
    <message>
        <source>Kuwait</source>
        <translation>科威特</translation>
    </message>
    <message>
        <source>Loading..</source>
        <translation>正在加载…</translation>
    </message>
</context>
<context>
    <name>TuBeTopWidget</name>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>帮助</translation>
    </message>
    <message>
        <source>Support</source>
        <translation>技术支持</translation>
    </message>
    <message>
        <source>Homepage</source>
        <translation>官方网站</translation>
    </message>
    <message>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>UpdateWidget</name>
    <message>
        <source>Remind me Later</source>
        <translation>稍后提醒</translation>
    </message>
    <message>
        <source>Update Now</source>
        <translation>立即更新</translation>
    </message>
    <message>
        <source>Could not check for a new version. Please check the network connection and try again later.</source>
        <translation>无法检查新版本，请检查网络连接后稍后再试。</translation>
    </message>
    <message>
        <source>The current version is the latest version</source>
        <translation>当前已是最新版本</translation>
    </message>
    <message>
        <source>Check new version...</source>
        <translation>正在检查新版本…</translation>
    </message>
    <message>
        <source>A new version is available for %1</source>
        <translation>发现 %1 的新版本</translation>
    </message>
</context>
<context>
    <name>VideoAddAudioWidget</name>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Adding audio completed.</source>
        <translation>音频添加完成。</translation>
    </message>
    <message>
        <source>Adding audio failed.</source>
        <translation>音频添加失败。</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the video file that need to add audio.</source>
        <translation>点击下方的“+”按钮，选择需要添加音频的视频文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the audio file.</source>
        <translation>点击下方的“+”按钮，选择音频文件。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始添加音频。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
</context>
<context>
    <name>VideoAddSubtitleWidget</name>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>The subtitle file could not be read.</source>
        <translation>无法读取字幕文件。</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Convert completed.</source>
        <translation>转换完成。</translation>
    </message>
    <message>
        <source>Convert failed.</source>
        <translation>转换失败。</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the video file .</source>
        <translation>点击下方的“+”按钮，选择视频文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the subtitle file.</source>
        <translation>点击下方的“+”按钮，选择字幕文件。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始添加字幕。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>The subtitle file is not UTF-8 text.</source>
        <translation>字幕文件不是 UTF-8 文本。</translation>
    </message>
</context>
<context>
    <name>VideoConverterWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation>选择要转换的文件</translation>
    </message>
    <message>
        <source>Codec:</source>
        <translation>编码：</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Keep original codec</source>
        <translation>保留原编码</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be converted.</source>
        <translation>点击下方的“+”按钮，选择需要转换的文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Select the target format that need to be converted.</source>
        <translation>选择要转换成的目标格式。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始转换。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
</context>
<context>
    <name>VideoCutterWidget</name>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Read file failed, Please try again.</source>
        <translation>读取文件失败，请重试。</translation>
    </message>
    <message>
        <source>Cut completed.</source>
        <translation>剪切完成。</translation>
    </message>
    <message>
        <source>Cut failed.</source>
        <translation>剪切失败。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be cut.</source>
        <translation>点击下方的“+”按钮，选择需要剪切的文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Enter start time and duration seconds.</source>
        <translation>输入开始时间和剪切时长（秒）。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始剪切。</translation>
    </message>
    <message>
        <source>Start time:</source>
        <translation>开始时间：</translation>
    </message>
    <message>
        <source>Cut duration:</source>
        <translation>剪切时长：</translation>
    </message>
    <message>
        <source>The current video duration is: %1.</source>
        <translation>当前视频时长为 %1。</translation>
    </message>
    <message>
        <source>The  &quot;Start time&quot;  value ranges from 0 to %1 seconds and the  &quot;Cut duration&quot;  value ranges from 2 to %2 seconds.</source>
        <translation>“开始时间”的取值范围为 0 到 %1 秒，“剪切时长”的取值范围为 2 到 %2 秒。</translation>
    </message>
</context>
<context>
    <name>VideoJionerWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation>选择要合并的文件</translation>
    </message>
    <message>
        <source>Converting...</source>
        <translation>正在转换…</translation>
    </message>
    <message>
        <source>Conversion completed.</source>
        <translation>转换完成。</translation>
    </message>
    <message>
        <source>Conversion failed.</source>
        <translation>转换失败。</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be jion.</source>
        <translation>点击下方的“+”按钮，选择需要合并的文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始合并。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>No picture was found in %1.</source>
        <translation>在 %1 中找不到画面。</translation>
    </message>
    <message>
        <source>The sound of %1 cannot be read.</source>
        <translation>无法读取 %1 中的声音。</translation>
    </message>
    <message>
        <source>No picture or sound was found in %1.</source>
        <translation>在 %1 中找不到画面或声音。</translation>
    </message>
    <message>
        <source>The length of %1 cannot be read.</source>
        <translation>无法读取 %1 的时长。</translation>
    </message>
</context>
<context>
    <name>VideoRotateWidget</name>
    <message>
        <source>Select files to the conversion</source>
        <translation>选择要旋转的文件</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be rotate.</source>
        <translation>点击下方的“+”按钮，选择需要旋转的文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Select the angle of rotation.</source>
        <translation>选择旋转角度。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始旋转。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
</context>
<context>
    <name>VideoSpliterWidget</name>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>Loading...</source>
        <translation>正在加载…</translation>
    </message>
    <message>
        <source>Read file failed, Please try again.</source>
        <translation>读取文件失败，请重试。</translation>
    </message>
    <message>
        <source>Divide the video into segments, Please enter a number greater than 0.</source>
        <translation>按段数分割视频，请输入大于 0 的数字。</translation>
    </message>
    <message>
        <source> The current video duration is: </source>
        <translation>当前视频时长为 </translation>
    </message>
    <message>
        <source> , The each segment video will be divided into :</source>
        <translation>，每段时长为 </translation>
    </message>
    <message>
        <source>Segmentation by length of time, Enter seconds of a segments. </source>
        <translation>按时长分割视频，请输入每段的秒数。</translation>
    </message>
    <message>
        <source>The current video duration is: </source>
        <translation>当前视频时长为 </translation>
    </message>
    <message>
        <source> , It will split to </source>
        <translation>，将分割为 </translation>
    </message>
    <message>
        <source> files.</source>
        <translation> 个文件。</translation>
    </message>
    <message>
        <source>Splite completed.</source>
        <translation>分割完成。</translation>
    </message>
    <message>
        <source>%1 of %2 segments failed.</source>
        <translation>%2 个分段中有 %1 个分割失败。</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>开始</translation>
    </message>
    <message>
        <source>Step1:</source>
        <translation>第一步：</translation>
    </message>
    <message>
        <source>Click the &quot;+&quot; button below to select the file that need to be splite.</source>
        <translation>点击下方的“+”按钮，选择需要分割的文件。</translation>
    </message>
    <message>
        <source>Step2:</source>
        <translation>第二步：</translation>
    </message>
    <message>
        <source>Enter the number of segments separated.</source>
        <translation>输入要分割的段数。</translation>
    </message>
    <message>
        <source>Step3:</source>
        <translation>第三步：</translation>
    </message>
    <message>
        <source>Click the &quot;Start&quot; button below to start the conversion.</source>
        <translation>点击下方的“开始”按钮开始分割。</translation>
    </message>
    <message>
        <source>Split Count:</source>
        <translation>分割段数：</translation>
    </message>
    <message>
        <source>Split Duration:</source>
        <translation>每段时长：</translation>
    </message>
    <message>
        <source>The video is too short for %1 segments of %2, Please enter a smaller number.</source>
        <translation>视频太短，无法分成 %1 段、每段 %2，请输入更小的数字。</translation>
    </message>
</context>
<context>
    <name>WallpaperVideoWidget</name>
    <message>
        <source>Using</source>
        <translation>使用</translation>
    </message>
    <message>
        <source>Enabled Video Wallpaper.</source>
        <translation>开启动态壁纸</translation>
    </message>
    <message>
        <source>Play the original audio.</source>
        <translation>播放视频原声</translation>
    </message>
    <message>
        <source>Show Style:</source>
        <translation>显示方式：</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>标准</translation>
    </message>
    <message>
        <source>Full</source>
        <translation>铺满</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>导入</translation>
    </message>
    <message>
        <source>videos that you are interested in.</source>
        <translation>您喜欢的视频。</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>打开文件</translation>
    </message>
    <message>
        <source>A video named &quot;%1&quot; is already in the wallpaper folder; it was kept as it is.</source>
        <translation>壁纸文件夹中已有名为“%1”的视频，已保留原有文件。</translation>
    </message>
    <message>
        <source>The video could not be copied into the wallpaper folder.</source>
        <translation>无法将视频复制到壁纸文件夹。</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>The video &quot;%1&quot; is no longer there. Choose another video from the list.</source>
        <translation>视频“%1”已不存在，请从列表中另选一个视频。</translation>
    </message>
    <message>
        <source>The wallpaper choice could not be saved to the settings file, so the wallpaper was left as it was. Make room on the disk or check the settings folder, then press Using again.</source>
        <translation>壁纸选择无法保存到设置文件，壁纸保持原样。请腾出磁盘空间或检查设置文件夹，然后再次点击“使用”。</translation>
    </message>
</context>
</TS>
